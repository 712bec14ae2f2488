; The release's installer: says on its first page what the tool does and what to do before a
; migration, puts the program, its two libraries, its settings file and the user's guide into a
; program folder the user may choose, makes a Start menu folder of the product's name holding the
; program and the guide, registers an uninstaller, and offers on its last page to open the guide
; (ticked) and to start the migration (left for the user to tick). The uninstaller removes
; exactly what was installed (a folder the user chose is removed only when nothing else is in it).
; An install over an earlier build removes the Start menu entry that build named otherwise.
; It installs only into a folder that is missing, empty, or the one this product is registered
; in: another product's files of the same names (an uninstaller, a guide, a settings file) would
; be replaced, and later removed by this product's uninstaller. An install that does not finish
; removes the files and folders it made.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DRELEASE=<folder of the release files>
;          -DGUIDE_FILES=<guide-files.nsh> -DOUTFILE=<installer.exe> installer.nsi
; GUIDE_FILES defines the macros InstallGuideFiles and UninstallGuideFiles, one line per
; picture of the guide (scripts/package writes it from the pictures the guide names).
; A silent install: setup.exe /S /D=C:\Folder ; a silent uninstall: Uninstall.exe /S

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include x64.nsh

!ifndef VERSION | RELEASE | OUTFILE | GUIDE_FILES
  !error "give VERSION, RELEASE, GUIDE_FILES and OUTFILE with -D"
!endif

!define PRODUCT "Albrix 2 データ移行ツール"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Albrix2_DataConv"
!define PROGRAM "Albrix2_DataConv.exe"
!define GUIDE "Guide\Guide.html"
; The Start menu folder and its two shortcuts, in the all-users Start menu like the program
; folder under Program Files.
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define MENU_PROGRAM "${MENU_FOLDER}\${PRODUCT}.lnk"
; The guide's entry carries the product's name, as the guide's own title does: in a search of
; the Start menu, or a list of every program, it still says whose guide it is.
!define MENU_GUIDE "${MENU_FOLDER}\${PRODUCT} 使い方ガイド.lnk"
; The guide's entry as the builds before that named it. An install over such a build removes it:
; the folder would hold two guides, and this build's uninstaller, which removes its own entries
; only, would leave the folder behind.
!define EARLIER_MENU_GUIDE "${MENU_FOLDER}\使い方ガイド.lnk"

Name "${PRODUCT} ${VERSION}"
; The line above the buttons names the product, not the tool that made the installer.
BrandingText "${PRODUCT}"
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

; The first page: what the tool does, and the two things to do before the migration starts.
; Short lines, each its own paragraph: the users run this once and read every word.
!define MUI_WELCOMEPAGE_TEXT "デジカメPelmar のフォトボックスの写真とコメントを、Albrix 2 のアルバムにコピーします。元の写真とコメントは変更されません。$\r$\n$\r$\n始める前に、Albrix 2 を終了してください。$\r$\n$\r$\nAlbrix 2 のデータがあるディスクに、写真のコピーが入る空き容量が必要です。"
!insertmacro MUI_PAGE_WELCOME
; A folder that is not free for this product keeps the user on the page to choose another.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The last page. The guide is ticked; the migration is not: it starts only when the user asks
; for it, once Albrix 2 is closed, and not behind the guide the moment Finish is pressed. When
; both are ticked the page runs its upper choice first: the guide opens before the program, so
; that the program's first question comes up in front of the browser.
!define MUI_FINISHPAGE_TEXT "${PRODUCT}をインストールしました。$\r$\n$\r$\nスタートメニューの「${PRODUCT}」から、いつでも移行を始められます。使い方ガイドも同じ場所にあります。"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "使い方ガイドを開く"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenGuide
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "移行を今すぐ始める"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION StartMigration
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The language file's texts that name a folder, in the word the program and the guide use
; (フォルダー, where the language file says フォルダ); otherwise as the language file has them.
!define MUI_TEXT_DIRECTORY_SUBTITLE "$(^NameDA) をインストールするフォルダーを選択してください。"
!insertmacro MUI_LANGUAGE "Japanese"
LangString ^DirText ${LANG_JAPANESE} "$(^NameDA) を以下のフォルダーにインストールします。別のフォルダーにインストールするには、「参照」 を押しフォルダーを選択してください。 $_CLICK"
LangString ^DirSubText ${LANG_JAPANESE} "インストール先のフォルダー"
LangString ^DirBrowseText ${LANG_JAPANESE} "$(^NameDA) をインストールするフォルダーを選択:"
LangString ^UninstallingText ${LANG_JAPANESE} "$(^NameDA) を以下のフォルダーからアンインストールされます。 $_CLICK"
LangString ^OutputFolder ${LANG_JAPANESE} "出力先フォルダー:"
LangString ^CreateFolder ${LANG_JAPANESE} "フォルダー作成:"
LangString ^RemoveFolder ${LANG_JAPANESE} "フォルダー削除:"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Both open through Explorer, so that they run as the signed-in user and not with the
; installer's administrator rights: the migration reads that user's photo boxes and writes into
; that user's album store.
Function OpenGuide
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${GUIDE}"'
FunctionEnd

Function StartMigration
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${PROGRAM}"'
FunctionEnd

LangString CannotWrite ${LANG_JAPANESE} "次のファイルを書き込めません。ほかのプログラムが使用中でないか確認してください。$\r$\n$\r$\n"
LangString CannotDelete ${LANG_JAPANESE} "次のファイルを削除できません。ほかのプログラムが使用中でないか確認してください。$\r$\n$\r$\n"
LangString CannotMakeFolder ${LANG_JAPANESE} "次のフォルダーを作成できません。$\r$\n$\r$\n"
LangString FolderNotFree ${LANG_JAPANESE} "次のフォルダーには、ほかのファイルがあるため、インストールできません。空のフォルダーか、${PRODUCT}がインストールされているフォルダーを選んでください。$\r$\n$\r$\n"

; Sets the error flag when $INSTDIR holds anything and is not the folder this product is
; registered in; clears it when the folder is missing, empty or this product's.
Function CheckFolderIsFree
  Push $0
  Push $1
  Push $2
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $2 ""  ; free
  ${If} $0 != $INSTDIR  ; without regard to case, as the file system
    ClearErrors
    FindFirst $1 $0 "$INSTDIR\*.*"
    ${Do}
      ${If} ${Errors}
      ${OrIf} $0 == ""
        ${Break}
      ${EndIf}
      ${If} $0 != "."
      ${AndIf} $0 != ".."
        StrCpy $2 "taken"
        ${Break}
      ${EndIf}
      FindNext $1 $0
    ${Loop}
    FindClose $1
  ${EndIf}
  ClearErrors
  ${If} $2 != ""
    SetErrors
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function LeaveFolderPage
  Call CheckFolderIsFree
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FolderNotFree)$INSTDIR"
    Abort
  ${EndIf}
FunctionEnd

; What the install made is recorded on the stack above this mark, each file and folder as it
; is made: the files it wrote where no file was, and the folders it made.
!define MADE_MARK "|"

; Removes what the install made, last made first, when it does not finish: the folders only
; when empty. Files it replaced stay: they are this product's, from the install before, whose
; uninstaller removes them.
Function RemoveWhatWasMade
  ; The output folder is the installer's current folder, which cannot be removed.
  SetOutPath "$TEMP"
  ${Do}
    ClearErrors
    Pop $R0
    ${If} ${Errors}
    ${OrIf} $R0 == "${MADE_MARK}"
      ${Break}
    ${EndIf}
    ${If} ${FileExists} "$R0\*.*"
      RMDir "$R0"
    ${Else}
      Delete "$R0"
    ${EndIf}
  ${Loop}
FunctionEnd

; Makes the folder named in $R9 one level at a time, the outermost missing one first, recording
; each level made; sets the error flag when a level cannot be made.
Function MakeFolderLevels
  ${Do}
    ${If} ${FileExists} "$R9\*.*"
      ClearErrors
      Return
    ${EndIf}
    StrCpy $R8 $R9
    ${Do}
      ${GetParent} $R8 $R7
      ${If} $R7 == ""
      ${OrIf} ${FileExists} "$R7\*.*"
        ${Break}
      ${EndIf}
      StrCpy $R8 $R7
    ${Loop}
    ClearErrors
    CreateDirectory $R8
    ${If} ${Errors}
      Return
    ${EndIf}
    Push $R8
  ${Loop}
FunctionEnd

; An install that cannot go on: what it made goes, and a silent install ends with a non-zero
; exit code.
!macro StopInstall
  Call RemoveWhatWasMade
  SetErrorLevel 2
  Abort
!macroend

; A file the install is about to write where no file is: recorded before it is written, so that
; a file written in part goes too.
!macro RecordIfNew PATH
  ${IfNot} ${FileExists} "${PATH}"
    Push "${PATH}"
  ${EndIf}
!macroend

; A file that cannot be written (the program still running from this folder, a folder of the
; file's name in the way) stops the install: the user may retry or cancel, and a silent
; install ends with a non-zero exit code. Without this a silent install exited 0 and registered
; a version whose program it had not written.
!macro InstallFile SOURCE NAME
  !define ID ${__COUNTER__}
  !insertmacro RecordIfNew "$OUTDIR\${NAME}"
  retry_${ID}:
  ClearErrors
  File "/oname=${NAME}" "${SOURCE}"
  IfErrors 0 done_${ID}
    MessageBox MB_RETRYCANCEL|MB_ICONSTOP "$(CannotWrite)$OUTDIR\${NAME}" /SD IDCANCEL IDRETRY retry_${ID}
    !insertmacro StopInstall
  done_${ID}:
  !undef ID
!macroend

!macro MakeOutPath FOLDER
  StrCpy $R9 "${FOLDER}"
  Call MakeFolderLevels
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CannotMakeFolder)${FOLDER}" /SD IDOK
    !insertmacro StopInstall
  ${EndIf}
  SetOutPath "${FOLDER}"
!macroend

; The same for the uninstaller: a file in use stays, and so does the registration.
!macro UninstallFile PATH
  !define ID ${__COUNTER__}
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
  SetShellVarContext all
FunctionEnd

!include "${GUIDE_FILES}"

; A shortcut that cannot be made stops the install like a file that cannot be written.
!macro MakeShortcut LINK TARGET DESCRIPTION
  !insertmacro RecordIfNew "${LINK}"
  ClearErrors
  CreateShortcut "${LINK}" "${TARGET}" "" "" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)${LINK}" /SD IDOK
    !insertmacro StopInstall
  ${EndIf}
!macroend

Section "Install"
  ; A file that cannot be replaced is reported by the macros above instead of NSIS's own box,
  ; whose Ignore would leave the old file beside the new ones.
  SetOverwrite try
  ; A silent install passes no page: the folder is looked at here too.
  Call CheckFolderIsFree
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(FolderNotFree)$INSTDIR" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Push "${MADE_MARK}"
  !insertmacro MakeOutPath "$INSTDIR"
  !insertmacro InstallFile "${RELEASE}\${PROGRAM}" "${PROGRAM}"
  !insertmacro InstallFile "${RELEASE}\PLMRDataConv.dll" "PLMRDataConv.dll"
  !insertmacro InstallFile "${RELEASE}\putinsc.dll" "putinsc.dll"
  !insertmacro MakeOutPath "$INSTDIR\Env\DataConv"
  !insertmacro InstallFile "${RELEASE}\Env\DataConv\DataConv.ini" "DataConv.ini"
  !insertmacro MakeOutPath "$INSTDIR\Guide"
  !insertmacro InstallFile "${RELEASE}\${GUIDE}" "Guide.html"
  !insertmacro InstallGuideFiles

  !insertmacro MakeOutPath "${MENU_FOLDER}"
  ; The program starts in its own folder, as it does when opened from there.
  SetOutPath "$INSTDIR"
  !insertmacro MakeShortcut "${MENU_PROGRAM}" "$INSTDIR\${PROGRAM}" "デジカメPelmar のフォトボックスの写真とコメントを、Albrix 2 のアルバムにコピーします。"
  !insertmacro MakeShortcut "${MENU_GUIDE}" "$INSTDIR\${GUIDE}" "移行の手順と、表示されるメッセージの意味を説明します。"

  !insertmacro RecordIfNew "$INSTDIR\Uninstall.exe"
  ClearErrors
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)$INSTDIR\Uninstall.exe" /SD IDOK
    !insertmacro StopInstall
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Albrix"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; Last, once this build stands: an install that does not finish leaves the earlier build's
  ; entries as they were.
  Delete "${EARLIER_MENU_GUIDE}"
SectionEnd

; Only the files the installer put there: the folder may be one the user chose and keeps other
; files in, so folders go only when they are empty.
Section "Uninstall"
  !insertmacro UninstallFile "$INSTDIR\${PROGRAM}"
  !insertmacro UninstallFile "$INSTDIR\PLMRDataConv.dll"
  !insertmacro UninstallFile "$INSTDIR\putinsc.dll"
  !insertmacro UninstallFile "$INSTDIR\Env\DataConv\DataConv.ini"
  !insertmacro UninstallFile "$INSTDIR\${GUIDE}"
  !insertmacro UninstallGuideFiles
  !insertmacro UninstallFile "${MENU_PROGRAM}"
  !insertmacro UninstallFile "${MENU_GUIDE}"
  RMDir "${MENU_FOLDER}"
  RMDir "$INSTDIR\Guide"
  RMDir "$INSTDIR\Env\DataConv"
  RMDir "$INSTDIR\Env"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
