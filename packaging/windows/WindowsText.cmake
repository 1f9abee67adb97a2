# Copies the text file INPUT to OUTPUT with Windows line ends, CR LF, which
# every Windows editor shows as lines:
#   cmake -DINPUT=README.md -DOUTPUT=stage/README.md -P WindowsText.cmake
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
