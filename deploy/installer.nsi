; The release's installer: puts the program, its two libraries and its settings file into a
; program folder the user may choose, registers an uninstaller, and the uninstaller removes
; exactly what was installed (a folder the user chose is removed only when nothing else is in it).
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DRELEASE=<folder of the release files>
;          -DOUTFILE=<installer.exe> installer.nsi
; A silent install: setup.exe /S /D=C:\Folder ; a silent uninstall: Uninstall.exe /S

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include MUI2.nsh
!include x64.nsh

!ifndef VERSION | RELEASE | OUTFILE
  !error "give VERSION, RELEASE and OUTFILE with -D"
!endif

!define PRODUCT "Albrix 2 データ移行ツール"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Albrix2_DataConv"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Albrix\Albrix2 DataConv"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1041 "CompanyName" "Albrix"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Albrix"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${RELEASE}\Albrix2_DataConv.exe"
  File "${RELEASE}\PLMRDataConv.dll"
  File "${RELEASE}\putinsc.dll"
  SetOutPath "$INSTDIR\Env\DataConv"
  File "${RELEASE}\Env\DataConv\DataConv.ini"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Albrix"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer put there: the folder may be one the user chose and keeps other
; files in, so folders go only when they are empty.
Section "Uninstall"
  Delete "$INSTDIR\Albrix2_DataConv.exe"
  Delete "$INSTDIR\PLMRDataConv.dll"
  Delete "$INSTDIR\putinsc.dll"
  Delete "$INSTDIR\Env\DataConv\DataConv.ini"
  RMDir "$INSTDIR\Env\DataConv"
  RMDir "$INSTDIR\Env"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
