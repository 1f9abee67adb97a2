#!/usr/bin/env bash
# The user's PATH (HKCU\Environment) through the 64-bit installer and its
# uninstaller, both run silently under Wine, the installer with /ADDTOPATH:
# values of every length up to what Windows allows, of both text types, with
# the folder there already, grown after the install, and not text at all.
# The value is read back byte for byte, with its type, after each step, and
# running programs hear of each change (LISTENER is
# setting_change_listener.exe). USERPATH, the helper the installer runs,
# answers a PATH it cannot edit and wrong arguments with a message.
# Usage: installer_path_check.sh INSTALLER LISTENER USERPATH
set -uo pipefail
export LC_ALL=C.UTF-8
installer=$1 listener=$2 userpath=$3
source "$(dirname "$0")/check.sh"
source "$(dirname "$0")/wine_prefix.sh"
folder='C:\Program Files\dblist'

# A value is written TYPE:TEXT, TYPE being none (no value), sz, expand or
# dword. As a line of a .reg file, the form reg export writes it in: text
# of REG_EXPAND_SZ as its bytes, UTF-16 with the closing NUL.
reg_line() {
  local type=${1%%:*} text=${1#*:}
  case $type in
    expand)
      printf '"Path"=hex(2):%s' "$({ printf %s "$text" | iconv -f UTF-8 -t UTF-16LE; printf '\0\0'; } |
        od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//; s/,$//')" ;;
    sz) text=${text//\\/\\\\}; printf '"Path"="%s"' "${text//\"/\\\"}" ;;
    dword) printf '"Path"=dword:%08x' "$text" ;;
  esac
}

set_path() {
  if [ "${1%%:*}" = none ]; then
    "$wine" reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1
    return
  fi
  { printf '\xff\xfe'
    printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Environment]\r\n%s\r\n' \
      "$(reg_line "$1")" | iconv -f UTF-8 -t UTF-16LE; } >"$work/path.reg"
  "$wine" reg import "$(native_path "$work/path.reg")" >/dev/null 2>&1
}

# The value now, as reg export writes it, its continued lines joined.
path_now() {
  rm -f "$work/export.reg"
  "$wine" reg export 'HKCU\Environment' "$(native_path "$work/export.reg")" /y >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
    sed -e ':a' -e '/\\$/{N; s/\\\n *//; ba' -e '}' | grep '^"Path"='
}

# Whether the value is TYPE:TEXT; if not, where the two first differ.
path_is() {
  local expected actual at
  expected=$(reg_line "$1") actual=$(path_now)
  [ "$expected" = "$actual" ] && return 0
  at=$(cmp <(printf %s "$expected") <(printf %s "$actual") 2>&1 | grep -oE 'byte [0-9]+' | tr -dc 0-9)
  at=${at:-$((${#expected} < ${#actual} ? ${#expected} : ${#actual}))}
  at=$((at > 30 ? at - 30 : 1))
  echo "  expected (${#expected} characters) ...${expected:at-1:60}..."
  echo "  found    (${#actual} characters) ...${actual:at-1:60}..."
  return 1
}

# Entries such as users have, exactly $1 characters long: variables,
# spaces, Chinese, a ';' in quotes; the last entry fills up.
user_list() {
  local list='' entry=0 next
  while :; do
    case $((entry % 4)) in
      0) next="%USERPROFILE%\\tools\\t$entry" ;;
      1) next="C:\\Program Files\\Kit $entry\\bin" ;;
      2) next="D:\\用户\\工具$entry" ;;
      3) next="\"C:\\a;b\\$entry\"" ;;
    esac
    [ $((${#list} + ${#next} + 1 + 8)) -gt "$1" ] && break
    list+="$next;" entry=$((entry + 1))
  done
  local fill=$(($1 - ${#list} - 7))
  [ "$fill" -ge 0 ] || { echo "user_list: $1 is too short" >&2; return 1; }
  printf '%sC:\\pad\\%s' "$list" "$(printf "%${fill}s" '' | tr ' ' x)"
}

# One case: the value before, the installer's exit status, the value after
# installing, the value the user leaves before the uninstall (- for as it
# is), and the value after uninstalling.
run_case() {
  local name=$1 before=$2 status=$3 installed=$4 changed=$5 uninstalled=$6
  set_path "$before"
  "$wine" "$installer" /S /ADDTOPATH
  check "$name: the installer's exit status is $status" test $? -eq "$status"
  check "$name: PATH after installing" path_is "$installed"
  [ "$changed" = - ] || set_path "$changed"
  check "$name: uninstalled" uninstall
  check "$name: PATH after uninstalling" path_is "$uninstalled"
}

l1010=$(user_list 1010) l1500=$(user_list 1500) l9000=$(user_list 9000)
l30000=$(user_list 29999)';' longest=$(user_list 32750)
check "the lists have their lengths" test "${#l1010} ${#l1500} ${#l9000} ${#l30000} ${#longest}" \
  = "1010 1500 9000 30000 32750"
present="C:\\Tools;c:\\program files\\DBLIST\\;$l1500"

run_case 'no PATH' none: 0 "expand:$folder" - none:
run_case 'empty PATH' expand: 0 "expand:$folder" - expand:
run_case '1,010 characters' "expand:$l1010" 0 "expand:$l1010;$folder" - "expand:$l1010"
run_case '1,500 characters, REG_SZ' "sz:$l1500" 0 "sz:$l1500;$folder" - "sz:$l1500"
run_case '9,000 characters' "expand:$l9000" 0 "expand:$l9000;$folder" - "expand:$l9000"
run_case '30,000 characters ending in ;' "expand:$l30000" 0 "expand:$l30000$folder;" - \
  "expand:$l30000"
run_case 'the folder there already' "expand:$present" 0 "expand:$present" - "expand:$present"
# Windows reads '/' as '\' and drops a trailing space: the same folder.
spelt="C:/Program Files/dblist ;$l1010"
run_case 'the folder there with / and a space' "sz:$spelt" 0 "sz:$spelt" - "sz:$spelt"
# A quote never closed would take the folder into its entry: refused.
unclosed="$l1010;\"C:\\a;C:\\b"
run_case 'a quote never closed' "expand:$unclosed" 2 "expand:$unclosed" - "expand:$unclosed"
run_case 'grown after the install' "expand:$l1010" 0 "expand:$l1010;$folder" \
  "expand:C:\\New;$l1010;$folder;$l9000" "expand:C:\\New;$l1010;$l9000"
run_case 'grown empty but for the folder' "sz:$l1500" 0 "sz:$l1500;$folder" "sz:$folder" sz:
run_case 'too long to add to' "expand:$longest" 2 "expand:$longest" - "expand:$longest"
run_case 'not text' dword:5 2 dword:5 - dword:5

# Installed twice: the entry is still the installer's.
set_path "sz:$l1010"
"$wine" "$installer" /S /ADDTOPATH
"$wine" "$installer" /S /ADDTOPATH
check "installed twice: the folder is on PATH once" path_is "sz:$l1010;$folder"
uninstall
check "installed twice: the uninstaller takes it off" path_is "sz:$l1010"

# userpath's own answers, which the installer shows: its exit status and
# its message (UTF-16, as the installer reads it).
answers() { # status, words of the message, then userpath's arguments
  local status=$1 words=$2
  shift 2
  "$wine" "$userpath" "$@" 2>"$work/said"
  [ $? -eq "$status" ] && iconv -f UTF-16LE -t UTF-8 "$work/said" | grep -qF "$words"
}
set_path dword:5
check "userpath: a PATH that is not text" \
  answers 1 'HKCU\Environment\Path is not text (registry type 4); it is left as it is.' add 'C:\x'
set_path "expand:$longest"
check "userpath: a PATH that would grow too long" answers 1 \
  "would be 32774 characters long with $folder, more than the 32767 Windows allows" add "$folder"
check "userpath: left as it was" path_is "expand:$longest"
set_path "expand:$unclosed"
check "userpath: a PATH with a quote never closed" answers 1 \
  "The user's PATH has a '\"' that is never closed, which would take $folder into the entry" \
  add "$folder"
check "userpath: left as it was" path_is "expand:$unclosed"
for arguments in '' 'add' 'remove' 'add --delete-empty' 'remove --delete-empty' 'add a b' \
  'remove --keep a' 'list a'; do
  # shellcheck disable=SC2086
  check "userpath: wrong arguments: '$arguments'" answers 2 'Usage: userpath add FOLDER' $arguments
done

# Running programs hear of each change, as Explorer must to pass the new
# PATH on to the programs it starts.
listen() { # starts the listener and waits until it listens
  "$wine" "$listener" >"$work/listener.out" 2>&1 &
  listener_pid=$!
  local _
  for _ in $(seq 600); do
    grep -q listening "$work/listener.out" && return 0
    sleep 0.1
  done
  return 1
}
set_path "expand:$l1010"
check "a program listens for changes" listen
"$wine" "$installer" /S /ADDTOPATH
check "the installer's change is heard" wait "$listener_pid"
check "a program listens for changes" listen
uninstall
check "the uninstaller's change is heard" wait "$listener_pid"

report "installer PATH check"
