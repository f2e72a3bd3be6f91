; Velmarch installer for 64-bit Windows (NSIS 3).
;
; Packs the deploy folder (scripts/build-windows.sh gathers it and builds this
; installer): velmarch.exe, velmarch-diff.exe, the Qt libraries and plug-ins,
; and transl.dt. By hand, from the source folder:
;
;   makensis -DPAYLOAD_DIR=build/windows-app/deploy -DOUTFILE=build/windows-app/velmarch-setup.exe packaging/velmarch.nsi
;
; Relative paths are taken from this script's folder. Silent use:
;   velmarch-setup.exe /S [/D=C:\Program Files\Velmarch]
;   "C:\Program Files\Velmarch\uninstall.exe" /S
;
; What it adds, and the uninstaller removes again: the program's files (the
; uninstaller deletes exactly the files installed, so any folder will do),
; the Start menu shortcut, the install folder on the system PATH (optional),
; App Paths entries for both programs, the "Open with" registration
; (Applications\velmarch.exe), the Explorer entries (optional: "Select Left
; Side for Velmarch" on files and folders, and "Compare with Velmarch" in
; Send To for two selected items) and the entry in the installed-apps list.
; The uninstaller also removes the "Compare to <name> (left side)" entry that
; the program registers for the user once a left side is chosen.
; An existing installation is uninstalled first, so an upgrade leaves none of
; the old version's files behind.

Unicode true
Target amd64-unicode

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
${StrStr}
${UnStrRep}

!ifndef PAYLOAD_DIR
  !define PAYLOAD_DIR "..\build\windows-app\deploy"
!endif
!ifndef OUTFILE
  !define OUTFILE "..\build\windows-app\velmarch-setup.exe"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmarch"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths"
!define OPEN_WITH_KEY "Software\Classes\Applications\velmarch.exe"
; Explorer's context menu on files (*) and folders (Directory); the program
; itself adds Velmarch.CompareToLeft under HKCU (platform/ExplorerVerb.h).
!define SELECT_LEFT_VERB "shell\Velmarch.SelectLeft"
!define COMPARE_TO_LEFT_VERB "shell\Velmarch.CompareToLeft"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
; The program holds this mutex while it runs (platform/RunningMark.h).
!define RUNNING_MUTEX "Velmarch.Running"

; The payload must hold the program; fail the build, not the installation.
!if /FileExists "${PAYLOAD_DIR}\velmarch.exe"
!else
  !error "${PAYLOAD_DIR}\velmarch.exe is missing: run scripts/build-windows.sh first"
!endif

; The version is the program's own, read from velmarch.exe's version resource
; (which CMake generates from PROJECT_VERSION); /DAPP_VERSION=... overrides it.
!ifndef APP_VERSION
  !getdllversion "${PAYLOAD_DIR}\velmarch.exe" PROGRAM_VERSION_
  !define APP_VERSION "${PROGRAM_VERSION_1}.${PROGRAM_VERSION_2}"
!endif

; The payload's files and folders, as Delete and RMDir lines for the uninstaller.
!tempfile PAYLOAD_LIST
!system 'sh installer-files.sh "${PAYLOAD_DIR}" "${PAYLOAD_LIST}"' = 0

Name "Velmarch ${APP_VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velmarch"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "Velmarch ${APP_VERSION}"

Var StartMenuFolder

!define MUI_ICON "velmarch.ico"
!define MUI_UNICON "velmarch.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_STARTMENUPAGE_DEFAULTFOLDER "Velmarch"
!define MUI_STARTMENUPAGE_REGISTRY_ROOT HKLM
!define MUI_STARTMENUPAGE_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_STARTMENUPAGE_REGISTRY_VALUENAME "StartMenuFolder"
!insertmacro MUI_PAGE_STARTMENU Application $StartMenuFolder
!insertmacro MUI_PAGE_INSTFILES
; Started through Explorer, the program runs as the user who is logged on,
; not elevated like the installer.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsUser
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The program's 16 languages; the system's language chooses among them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Arabic"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "Czech"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "Greek"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Hungarian"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "Dutch"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "Portuguese"
!insertmacro MUI_LANGUAGE "Turkish"
!include /CHARSET=UTF8 "installer-texts.nsh"

VIProductVersion "${APP_VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Velmarch"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Velmarch Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${APP_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${APP_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) the Velmarch developers"

Function RunAsUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\velmarch.exe"'
FunctionEnd

; Waits, with the user's consent, until no Velmarch runs; Cancel (and a
; silent run) ends the installer or uninstaller without changing anything.
!macro REFUSE_WHILE_RUNNING PREFIX
  Function ${PREFIX}RefuseWhileRunning
    retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(VelmarchIsRunning)" /SD IDCANCEL IDRETRY retry
      SetErrorLevel 3
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
  SetRegView 64
  Call RefuseWhileRunning
FunctionEnd

; The install folder is added to the system PATH once, and only when PATH
; can be read whole (NSIS strings hold 1023 characters: a longer PATH would
; be cut, so it is left as it is).
Function AddToPath
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 $0
  ${If} $1 >= 1000
    DetailPrint "$(PathTooLong)"
    Return
  ${EndIf}
  ${StrStr} $2 ";$0;" ";$INSTDIR;"
  ${If} $2 != ""
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
FunctionEnd

Function un.RemoveFromPath
  ReadRegDWORD $3 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $3 != 1
    Return
  ${EndIf}
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 $0
  ${If} $1 >= 1000
    DetailPrint "$(PathTooLong)"
    Return
  ${EndIf}
  ; Only the entry this installer added: ";<folder>;" inside ";PATH;".
  ${UnStrRep} $0 ";$0;" ";$INSTDIR;" ";"
  StrCpy $0 $0 "" 1
  StrCpy $0 $0 -1
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
FunctionEnd

Section "Velmarch" SecMain
  SectionIn RO
  SetShellVarContext all

  ; An earlier installation goes first, with all its files, wherever it is.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    DetailPrint "$0\uninstall.exe /S"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD_DIR}\*.*"
  ; A Visual Studio build brings the C++ run-time's installer (windeployqt
  ; --compiler-runtime): run it quietly, then drop it.
  ${If} ${FileExists} "$INSTDIR\vc_redist.x64.exe"
    ExecWait '"$INSTDIR\vc_redist.x64.exe" /install /quiet /norestart'
    Delete "$INSTDIR\vc_redist.x64.exe"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro MUI_STARTMENU_WRITE_BEGIN Application
    CreateDirectory "$SMPROGRAMS\$StartMenuFolder"
    CreateShortcut "$SMPROGRAMS\$StartMenuFolder\Velmarch.lnk" "$INSTDIR\velmarch.exe"
  !insertmacro MUI_STARTMENU_WRITE_END

  ; Found by name from Run, Explorer's address bar and "start".
  WriteRegStr HKLM "${APP_PATHS_KEY}\velmarch.exe" "" "$INSTDIR\velmarch.exe"
  WriteRegStr HKLM "${APP_PATHS_KEY}\velmarch.exe" "Path" "$INSTDIR"
  WriteRegStr HKLM "${APP_PATHS_KEY}\velmarch-diff.exe" "" "$INSTDIR\velmarch-diff.exe"
  WriteRegStr HKLM "${APP_PATHS_KEY}\velmarch-diff.exe" "Path" "$INSTDIR"
  ; Offered by "Open with": the file opens in the left path box.
  WriteRegStr HKLM "${OPEN_WITH_KEY}" "FriendlyAppName" "Velmarch"
  WriteRegStr HKLM "${OPEN_WITH_KEY}\DefaultIcon" "" '"$INSTDIR\velmarch.exe",0'
  WriteRegStr HKLM "${OPEN_WITH_KEY}\shell\open\command" "" '"$INSTDIR\velmarch.exe" "%1"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmarch"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${APP_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\velmarch.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Halvorn Software"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "$(AddToPathSection)" SecPath
  Call AddToPath
SectionEnd

!macro WRITE_SELECT_LEFT_VERB CLASS
  WriteRegStr HKLM "Software\Classes\${CLASS}\${SELECT_LEFT_VERB}" "MUIVerb" "$(SelectLeftVerb)"
  WriteRegStr HKLM "Software\Classes\${CLASS}\${SELECT_LEFT_VERB}" "Icon" '"$INSTDIR\velmarch.exe",0'
  WriteRegStr HKLM "Software\Classes\${CLASS}\${SELECT_LEFT_VERB}" "MultiSelectModel" "Single"
  WriteRegStr HKLM "Software\Classes\${CLASS}\${SELECT_LEFT_VERB}\command" "" '"$INSTDIR\velmarch.exe" --select-left "%1"'
!macroend

; Explorer passes the item as one quoted argument ("%1"); the program reads
; it from its own command line, and no shell interprets it.
Section "$(ExplorerSection)" SecExplorer
  SetShellVarContext all
  !insertmacro WRITE_SELECT_LEFT_VERB "*"
  !insertmacro WRITE_SELECT_LEFT_VERB "Directory"
  ; A verb of the registry starts one program per selected item; Send To
  ; starts one with all of them, so two files or two folders are compared.
  ; Send To is the user's own folder (there is none for all users).
  SetShellVarContext current
  CreateShortcut "$SENDTO\$(CompareWithVerb).lnk" "$INSTDIR\velmarch.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "SendToShortcut" "$SENDTO\$(CompareWithVerb).lnk"
SectionEnd

Function un.onInit
  SetRegView 64
  Call un.RefuseWhileRunning
FunctionEnd

; The user's settings (APPDATA\Velmarch) and language choice (HKCU) stay;
; so does everything in the install folder that the installer did not put there.
Section "Uninstall"
  SetShellVarContext all
  Call un.RemoveFromPath
  ReadRegStr $StartMenuFolder HKLM "${UNINSTALL_KEY}" "StartMenuFolder"
  ${If} $StartMenuFolder != ""
    Delete "$SMPROGRAMS\$StartMenuFolder\Velmarch.lnk"
    RMDir "$SMPROGRAMS\$StartMenuFolder"
  ${EndIf}
  ; Where earlier installers put the shortcut.
  Delete "$SMPROGRAMS\Velmarch.lnk"
  DeleteRegKey HKLM "${APP_PATHS_KEY}\velmarch.exe"
  DeleteRegKey HKLM "${APP_PATHS_KEY}\velmarch-diff.exe"
  DeleteRegKey HKLM "${OPEN_WITH_KEY}"
  DeleteRegKey HKLM "Software\Classes\*\${SELECT_LEFT_VERB}"
  DeleteRegKey HKLM "Software\Classes\Directory\${SELECT_LEFT_VERB}"
  DeleteRegKey HKCU "Software\Classes\*\${COMPARE_TO_LEFT_VERB}"
  DeleteRegKey HKCU "Software\Classes\Directory\${COMPARE_TO_LEFT_VERB}"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "SendToShortcut"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !include "${PAYLOAD_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
