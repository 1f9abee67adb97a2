; The Windows installer of dblist: puts the window and dblist-cli into
; Program Files\dblist, adds a Start-menu shortcut to the window, registers
; an uninstaller with the system's list of installed programs and offers to
; put the folder on the user's PATH. /S installs or uninstalls silently;
; /ADDTOPATH chooses the PATH entry in a silent install.
;
; Defined on makensis's command line by the build: VERSION (x.y.z), TARGET
; (amd64-unicode or x86-unicode), STAGE (the folder holding the files), ICON,
; USERPATH (userpath.exe, which edits PATH) and OUTFILE.

Target ${TARGET}
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\dblist"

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
LangString PathNotAdded ${LANG_ENGLISH} "The folder could not be added to PATH; PATH is as it was."
LangString PathNotAdded ${LANG_SIMPCHINESE} "无法将文件夹添加到 PATH；PATH 保持不变。"
LangString PathNotRemoved ${LANG_ENGLISH} "The folder could not be taken off PATH; PATH is as it was."
LangString PathNotRemoved ${LANG_SIMPCHINESE} "无法从 PATH 中移除文件夹；PATH 保持不变。"

; userpath.exe, unpacked where the installer and the uninstaller keep their
; own helpers for the time they run.
!macro UnpackUserPath
  InitPluginsDir
  File "/oname=$PLUGINSDIR\userpath.exe" "${USERPATH}"
!macroend

; A failure to edit PATH: told in the log and a message box, and in the exit
; status of a silent run; the rest of the work goes on.
!macro PathFailure WHAT DETAIL
  DetailPrint "${WHAT} ${DETAIL}"
  MessageBox MB_ICONEXCLAMATION|MB_OK "${WHAT}$\r$\n$\r$\n${DETAIL}" /SD IDOK
  SetErrorLevel 2
!macroend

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

; Off unless chosen: the user's PATH is theirs. PATH never passes through
; the installer's own strings, which hold 1,024 characters at most:
; userpath.exe edits it in the registry. What it did is noted for the
; uninstaller, which takes off only an entry added here, and deletes the
; value only if it was made here.
Section /o "$(PathSection)" PathEntry
  !insertmacro UnpackUserPath
  StrCpy $1 ""
  nsExec::ExecToStack '"$PLUGINSDIR\userpath.exe" add "$INSTDIR"'
  Pop $0
  Pop $1
  ${If} $0 == 0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" AddedToPath 1
    DeleteRegValue HKLM "${UNINSTALL_KEY}" PathCreated
  ${ElseIf} $0 == 4
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" AddedToPath 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" PathCreated 1
  ${ElseIf} $0 != 3
    !insertmacro PathFailure "$(PathNotAdded)" "$1"
  ${EndIf}
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    SectionGetFlags ${PathEntry} $1
    IntOp $1 $1 | ${SF_SELECTED}
    SectionSetFlags ${PathEntry} $1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" AddedToPath
  ${If} $0 == 1
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" PathCreated
    StrCpy $2 ""
    ${If} $0 == 1
      StrCpy $2 "--delete-empty "
    ${EndIf}
    !insertmacro UnpackUserPath
    StrCpy $1 ""
    nsExec::ExecToStack '"$PLUGINSDIR\userpath.exe" remove $2"$INSTDIR"'
    Pop $0
    Pop $1
    ${If} $0 != 0
    ${AndIf} $0 != 3
      !insertmacro PathFailure "$(PathNotRemoved)" "$1"
    ${EndIf}
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\dblist.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The folder goes last: once it is gone, the uninstall is done.
  Delete "$INSTDIR\dblist.exe"
  Delete "$INSTDIR\dblist-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
