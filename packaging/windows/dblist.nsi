; The Windows installer of dblist: puts the window and dblist-cli into
; Program Files\dblist, adds a Start-menu shortcut to the window, offers the
; window in Explorer's "Open with" for any file and in its "Send to" menu,
; registers an uninstaller with the system's list of installed programs and
; offers to put the folder on the user's PATH. /S installs or uninstalls
; silently; /ADDTOPATH chooses the PATH entry in a silent install.
;
; Defined on makensis's command line by the build: VERSION (x.y.z), TARGET
; (amd64-unicode or x86-unicode), STAGE (the folder holding the files), ICON,
; FINISH_PICTURE (the finish page's 164x314 BMP), USERPATH (userpath.exe,
; which edits PATH) and OUTFILE.

Target ${TARGET}
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\dblist"
; "Open with": how the window opens a file, and its place in the list for
; files of any type.
!define APPLICATION_KEY "Software\Classes\Applications\dblist.exe"
!define OPEN_WITH_KEY "Software\Classes\*\OpenWithList\dblist.exe"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "dblist ${VERSION}"
; The product's name where NSIS puts its own below every page.
BrandingText "dblist ${VERSION}"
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
!define MUI_WELCOMEFINISHPAGE_BITMAP "${FINISH_PICTURE}"
; The licence page names its button as the button reads in each language.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartWindow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the fallback; the installer speaks the user's own
; where it has it.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString LicenceBottom ${LANG_ENGLISH} "If you accept the terms of the licence, click I Agree to continue. You must accept them to install $(^NameDA)."
LangString LicenceBottom ${LANG_SIMPCHINESE} "如果你接受许可证的条款，请点击 [我接受(I)] 继续安装。你必须接受后才能安装 $(^NameDA)。"
LangString ProgramSection ${LANG_ENGLISH} "dblist and dblist-cli"
LangString ProgramSection ${LANG_SIMPCHINESE} "dblist 和 dblist-cli"
LangString ProgramDescription ${LANG_ENGLISH} "The window, dblist, and the command-line converter, dblist-cli, with a Start-menu shortcut and dblist in Explorer's $\"Open with$\" and $\"Send to$\" menus."
LangString ProgramDescription ${LANG_SIMPCHINESE} "窗口程序 dblist 和命令行转换程序 dblist-cli，附“开始”菜单快捷方式，并将 dblist 加入资源管理器的“打开方式”和“发送到”菜单。"
LangString PathSection ${LANG_ENGLISH} "Add to PATH"
LangString PathSection ${LANG_SIMPCHINESE} "添加到 PATH"
LangString PathDescription ${LANG_ENGLISH} "Adds the install folder to your PATH, so that dblist-cli runs from any command prompt. Uninstalling takes it off again."
LangString PathDescription ${LANG_SIMPCHINESE} "将安装文件夹添加到您的 PATH，以便在任何命令提示符中运行 dblist-cli。卸载时会将其移除。"
LangString PathNotAdded ${LANG_ENGLISH} "The folder could not be added to PATH; PATH is as it was."
LangString PathNotAdded ${LANG_SIMPCHINESE} "无法将文件夹添加到 PATH；PATH 保持不变。"
LangString PathNotRemoved ${LANG_ENGLISH} "The folder could not be taken off PATH; PATH is as it was."
LangString PathNotRemoved ${LANG_SIMPCHINESE} "无法从 PATH 中移除文件夹；PATH 保持不变。"

; The shell reads its classes in the 64-bit registry on 64-bit Windows,
; whichever installer writes them.
!macro ShellRegistryView
  !if ${TARGET} == x86-unicode
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
  !endif
!macroend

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
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\dblist.lnk" "$INSTDIR\dblist.exe" "" "$INSTDIR\dblist.exe" 0
  ; "Send to" is the user's own.
  SetShellVarContext current
  CreateShortcut "$SENDTO\dblist.lnk" "$INSTDIR\dblist.exe" "" "$INSTDIR\dblist.exe" 0
  SetShellVarContext all

  !insertmacro ShellRegistryView
  WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\dblist.exe" "%1"'
  WriteRegStr HKLM "${OPEN_WITH_KEY}" "" ""
  SetRegView default
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "dblist"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "dblist developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\dblist.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ; The size of the files this section installs, in KiB. (FileFunc's GetSize
  ; would print its count in the page's status line.)
  SectionGetSize ${ProgramFiles} $0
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

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${ProgramFiles} "$(ProgramDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${PathEntry} "$(PathDescription)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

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

; Started through Explorer, the window runs as the user, not with the
; installer's rights, so that files dragged from Explorer still drop on it.
Function StartWindow
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\dblist.exe"'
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

  SetShellVarContext current
  Delete "$SENDTO\dblist.lnk"
  SetShellVarContext all
  Delete "$SMPROGRAMS\dblist.lnk"
  !insertmacro ShellRegistryView
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  DeleteRegKey HKLM "${OPEN_WITH_KEY}"
  SetRegView default
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The folder goes last: once it is gone, the uninstall is done.
  Delete "$INSTDIR\dblist.exe"
  Delete "$INSTDIR\dblist-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
