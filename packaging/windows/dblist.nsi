; The Windows installer of dblist: puts the window and dblist-cli into
; Program Files\dblist, adds a Start-menu shortcut to the window, registers
; an uninstaller with the system's list of installed programs and offers to
; put the folder on the user's PATH. /S installs or uninstalls silently;
; /ADDTOPATH chooses the PATH entry in a silent install.
;
; Defined on makensis's command line by the build: VERSION (x.y.z), TARGET
; (amd64-unicode or x86-unicode), STAGE (the folder holding the files), ICON and
; OUTFILE.

Target ${TARGET}
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include StrFunc.nsh
!include WinMessages.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\dblist"
!define PATH_KEY "Environment"

${StrRep}
${UnStrRep}

Name "dblist ${VERSION}"
OutFile "${OUTFILE}"
!if ${TARGET} == amd64-unicode
InstallDir "$PROGRAMFILES64\dblist"
!else
InstallDir "$PROGRAMFILES\dblist"
!endif
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "dblist"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileDescription "dblist setup"
VIAddVersionKey /LANG=0 LegalCopyright "Copyright (c) 2026 dblist developers, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the fallback; the installer speaks the user's own
; where it has it.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString ProgramSection ${LANG_ENGLISH} "dblist and dblist-cli"
LangString ProgramSection ${LANG_SIMPCHINESE} "dblist 和 dblist-cli"
LangString PathSection ${LANG_ENGLISH} "Add the folder to PATH (for dblist-cli)"
LangString PathSection ${LANG_SIMPCHINESE} "将安装文件夹加入 PATH（供 dblist-cli 使用）"

Section "$(ProgramSection)" ProgramFiles
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\dblist.exe"
  File "${STAGE}\dblist-cli.exe"
  File "${STAGE}\README.md"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\dblist.lnk" "$INSTDIR\dblist.exe" "" "$INSTDIR\dblist.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "dblist"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "dblist developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\dblist.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

; Off unless chosen: the user's PATH is theirs.
Section /o "$(PathSection)" UserPath
  ReadRegStr $0 HKCU "${PATH_KEY}" Path
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    ; Not twice, when installed again over itself.
    ${StrRep} $1 ";$0;" ";$INSTDIR;" ""
    ${If} $1 == ";$0;"
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
  ${EndIf}
  WriteRegExpandStr HKCU "${PATH_KEY}" Path "$0"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" AddedToPath 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    SectionGetFlags ${UserPath} $1
    IntOp $1 $1 | ${SF_SELECTED}
    SectionSetFlags ${UserPath} $1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" AddedToPath
  ${If} $0 == 1
    ReadRegStr $1 HKCU "${PATH_KEY}" Path
    ; The folder wherever it stands in the list, and the list's separator
    ; with it.
    ${UnStrRep} $1 ";$1;" ";$INSTDIR;" ";"
    StrCpy $1 $1 "" 1
    StrCpy $1 $1 -1
    ${If} $1 == ""
      DeleteRegValue HKCU "${PATH_KEY}" Path
    ${Else}
      WriteRegExpandStr HKCU "${PATH_KEY}" Path "$1"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\dblist.lnk"
  Delete "$INSTDIR\dblist.exe"
  Delete "$INSTDIR\dblist-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
