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

LangString CannotWrite ${LANG_JAPANESE} "次のファイルを書き込めません。ほかのプログラムが使用中でないか確認してください。$\r$\n$\r$\n"
LangString CannotDelete ${LANG_JAPANESE} "次のファイルを削除できません。ほかのプログラムが使用中でないか確認してください。$\r$\n$\r$\n"
LangString CannotMakeFolder ${LANG_JAPANESE} "次のフォルダーを作成できません。$\r$\n$\r$\n"

; A file that cannot be written (the program still running from this folder, a folder of the
; file's name in the way) stops the install: the user may retry or cancel, and a silent
; install ends with a non-zero exit code. Without this a silent install exited 0 and registered
; a version whose program it had not written.
!macro InstallFile SOURCE NAME
  !define ID ${__LINE__}
  retry_${ID}:
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  IfErrors 0 done_${ID}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "$(CannotWrite)$OUTPATH\${NAME}" /SD IDCANCEL IDRETRY retry_${ID}
    SetErrorLevel 2
    Abort
  done_${ID}:
  !undef ID
!macroend

!macro MakeOutPath FOLDER
  ClearErrors
  SetOutPath "${FOLDER}"
  IfErrors 0 +4
    MessageBox MB_OK|MB_ICONSTOP "$(CannotMakeFolder)${FOLDER}" /SD IDOK
    SetErrorLevel 2
    Abort
!macroend

; The same for the uninstaller: a file in use stays, and so does the registration.
!macro UninstallFile PATH
  !define ID ${__LINE__}
  retry_${ID}:
  ClearErrors
  Delete "${PATH}"
  IfErrors 0 done_${ID}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "$(CannotDelete)${PATH}" /SD IDCANCEL IDRETRY retry_${ID}
    SetErrorLevel 2
    Abort
  done_${ID}:
  !undef ID
!macroend

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  ; A file that cannot be replaced is reported by the macros above instead of NSIS's own box,
  ; whose Ignore would leave the old file beside the new ones.
  SetOverwrite try
  !insertmacro MakeOutPath "$INSTDIR"
  !insertmacro InstallFile "${RELEASE}\Albrix2_DataConv.exe" "Albrix2_DataConv.exe"
  !insertmacro InstallFile "${RELEASE}\PLMRDataConv.dll" "PLMRDataConv.dll"
  !insertmacro InstallFile "${RELEASE}\putinsc.dll" "putinsc.dll"
  !insertmacro MakeOutPath "$INSTDIR\Env\DataConv"
  !insertmacro InstallFile "${RELEASE}\Env\DataConv\DataConv.ini" "DataConv.ini"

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
  !insertmacro UninstallFile "$INSTDIR\Albrix2_DataConv.exe"
  !insertmacro UninstallFile "$INSTDIR\PLMRDataConv.dll"
  !insertmacro UninstallFile "$INSTDIR\putinsc.dll"
  !insertmacro UninstallFile "$INSTDIR\Env\DataConv\DataConv.ini"
  RMDir "$INSTDIR\Env\DataConv"
  RMDir "$INSTDIR\Env"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
