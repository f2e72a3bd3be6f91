; Velmarch installer for 64-bit Windows (NSIS 3).
;
; Packs the folder that windeployqt filled: velmarch.exe, the Qt libraries and
; plug-ins, and transl.dt. Build it from the source folder:
;
;   makensis /DPAYLOAD_DIR=..\build\deploy /DOUTFILE=..\build\velmarch-setup.exe packaging\velmarch.nsi
;
; Relative paths are taken from this script's folder. Silent use:
;   velmarch-setup.exe /S [/D=C:\Program Files\Velmarch]
;   "C:\Program Files\Velmarch\uninstall.exe" /S

Unicode true
Target amd64-unicode

!include "MUI2.nsh"
!include "FileFunc.nsh"

!ifndef PAYLOAD_DIR
  !define PAYLOAD_DIR "..\build\deploy"
!endif
!ifndef OUTFILE
  !define OUTFILE "..\build\velmarch-setup.exe"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmarch"

; The payload must hold the program; fail the build, not the installation.
!if /FileExists "${PAYLOAD_DIR}\velmarch.exe"
!else
  !error "${PAYLOAD_DIR}\velmarch.exe is missing: run windeployqt first (see README, Building on Windows)"
!endif

; The version is the program's own, read from velmarch.exe's version resource
; (which CMake generates from PROJECT_VERSION); /DAPP_VERSION=... overrides it.
!ifndef APP_VERSION
  !getdllversion "${PAYLOAD_DIR}\velmarch.exe" PROGRAM_VERSION_
  !define APP_VERSION "${PROGRAM_VERSION_1}.${PROGRAM_VERSION_2}"
!endif

Name "Velmarch ${APP_VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velmarch"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "Velmarch ${APP_VERSION}"

VIProductVersion "${APP_VERSION}.0.0"
VIAddVersionKey "ProductName" "Velmarch"
VIAddVersionKey "FileDescription" "Velmarch Setup"
VIAddVersionKey "FileVersion" "${APP_VERSION}"
VIAddVersionKey "ProductVersion" "${APP_VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) the Velmarch developers"

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "Velmarch will be installed into its own folder, whose name ends in \Velmarch."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\velmarch.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

; The uninstaller removes the whole folder, so the folder must be Velmarch's
; own: its name must end in \Velmarch (browsing appends it by itself).
Function .onVerifyInstDir
  StrCpy $0 "$INSTDIR" "" -9
  StrCmp $0 "\Velmarch" +2
    Abort
FunctionEnd

Section "Velmarch" SecMain
  SectionIn RO
  ; A silent install (/D=...) skips the folder check: give it its own folder too.
  StrCpy $0 "$INSTDIR" "" -9
  StrCmp $0 "\Velmarch" +2
    StrCpy $INSTDIR "$INSTDIR\Velmarch"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD_DIR}\*.*"
  ; A Visual Studio build brings the C++ run-time's installer (windeployqt
  ; --compiler-runtime): run it quietly, then drop it.
  IfFileExists "$INSTDIR\vc_redist.x64.exe" 0 +3
    ExecWait '"$INSTDIR\vc_redist.x64.exe" /install /quiet /norestart'
    Delete "$INSTDIR\vc_redist.x64.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Velmarch.lnk" "$INSTDIR\velmarch.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Velmarch"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${APP_VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmarch.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The user's settings (APPDATA\Velmarch) and language choice (HKCU) stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Velmarch.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only a folder that is Velmarch's own is removed.
  StrCpy $0 "$INSTDIR" "" -9
  StrCmp $0 "\Velmarch" 0 keep
  IfFileExists "$INSTDIR\velmarch.exe" 0 keep
  RMDir /r "$INSTDIR"
  Goto done
  keep:
  Delete "$INSTDIR\uninstall.exe"
  done:
SectionEnd
