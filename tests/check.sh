# Shared by the shell tests: counts checks and names the ones that fail.
# Source it, call check for each, and end with report NAME.
passed=0 failed=0

check() { # a description, then a command that succeeds when it holds
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}

report() { # prints the closing line and exits with the verdict
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
