; The setup program of Zof: it copies Zof.scr into the system folder, where the Screen Saver
; Settings look for screen savers, can make Zof the user's screen saver, and registers an
; uninstaller under Apps that puts back what it changed. Its pages speak Japanese on a Japanese
; system and English elsewhere.
;
; The script is UTF-8, which makensis on Linux has to be told:
;   makensis -INPUTCHARSET UTF8 -DSAVER=<Zof.scr> -DVERSION_HEADER=<zof_version.h>
;            [-DVERSION=x.y.z] [-DOUTFILE=<setup.exe>] zof.nsi
; The version, the publisher and the copyright come from zof_version.h, which CMake generates
; from CMakeLists.txt; -DVERSION overrides the version, so that tests can make an older setup.

!ifndef SAVER
  !error "SAVER, the path of Zof.scr, must be defined"
!endif
!ifndef VERSION_HEADER
  !error "VERSION_HEADER, the path of the generated zof_version.h, must be defined"
!endif
!ifndef VERSION
  !searchparse /file "${VERSION_HEADER}" `#define ZOF_VERSION "` VERSION `"`
!endif
!searchparse /file "${VERSION_HEADER}" `#define ZOF_PUBLISHER "` PUBLISHER `"`
!searchparse /file "${VERSION_HEADER}" `#define ZOF_COPYRIGHT "` COPYRIGHT `"`
!ifndef OUTFILE
  !define OUTFILE "Zof-Setup-${VERSION}.exe"
!endif

; A 64-bit installer: Zof.scr is a 64-bit program, so it belongs in the 64-bit system folder,
; which a 32-bit installer would see redirected to SysWOW64; and a 64-bit-only Wine cannot run
; a 32-bit installer at all.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

Name "Zof"
OutFile "${OUTFILE}"
; The folder holds only the uninstaller; Zof.scr itself goes into the system folder.
InstallDir "$PROGRAMFILES64\Zof"
BrandingText "Zof ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

!define SAVER_PATH "$SYSDIR\Zof.scr"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zof"
!define DESKTOP_KEY "Control Panel\Desktop"
; Where the setup program keeps the user's screen saver as it was before Zof became it.
!define STATE_KEY "Software\Zof"
!define SHORTCUT_JAPANESE "Zof の設定"
!define SHORTCUT_ENGLISH "Zof settings"
; SystemParametersInfoW's SPI_SETSCREENSAVEACTIVE, and SPIF_SENDCHANGE without SPIF_UPDATEINIFILE:
; the registry is written by this script, which may have to leave a value absent.
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_SENDCHANGE 2

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${__FILEDIR__}/../../res/zof.ico"
!define MUI_UNICON "${__FILEDIR__}/../../res/zof.ico"
!define MUI_ABORTWARNING
; The description goes under the list, which leaves the list wide enough for the Japanese names.
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_UNABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

; An uninstaller frees space instead of needing it, so its page leaves out "Space required".
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.HideSpaceRequired
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in any other language than these two.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

; NSIS's Japanese caption of the Install button, インストール(&I) in full-width katakana, is cut
; off under Wine, whose Japanese dialog font gives every katakana a full cell; in half-width
; katakana, as NSIS writes the uninstaller's button, it fits.
LangString ^InstallBtn ${LANG_JAPANESE} "ｲﾝｽﾄｰﾙ(&I)"
LangString WelcomeText ${LANG_ENGLISH} "Setup will install Zof ${VERSION}, an animated screen saver, into the Windows system folder, where the Screen Saver Settings find it.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_JAPANESE} "アニメーションのスクリーン セーバー Zof ${VERSION} を、[スクリーン セーバーの設定] から選べるように、Windows のシステム フォルダーにインストールします。$\r$\n$\r$\n続けるには [次へ] をクリックしてください。"
LangString SaverSection ${LANG_ENGLISH} "Zof screen saver"
LangString SaverSection ${LANG_JAPANESE} "Zof スクリーン セーバー"
LangString SaverDescription ${LANG_ENGLISH} "Copies Zof.scr into the system folder and adds $\"${SHORTCUT_ENGLISH}$\" to the Start menu."
LangString SaverDescription ${LANG_JAPANESE} "Zof.scr をシステム フォルダーにコピーし、スタート メニューに「${SHORTCUT_JAPANESE}」を追加します。"
LangString CurrentSection ${LANG_ENGLISH} "Use Zof as my screen saver"
LangString CurrentSection ${LANG_JAPANESE} "Zof を今のスクリーン セーバーにする"
LangString CurrentDescription ${LANG_ENGLISH} "Makes Zof your screen saver. Uninstalling Zof brings back the one you have now."
LangString CurrentDescription ${LANG_JAPANESE} "Zof をあなたのスクリーン セーバーにします。Zof をアンインストールすると、今のスクリーン セーバーに戻ります。"
LangString ShortcutName ${LANG_ENGLISH} "${SHORTCUT_ENGLISH}"
LangString ShortcutName ${LANG_JAPANESE} "${SHORTCUT_JAPANESE}"
LangString ShortcutDescription ${LANG_ENGLISH} "Choose what Zof shows"
LangString ShortcutDescription ${LANG_JAPANESE} "Zof の表示を設定します"
LangString NeedsAdministrator ${LANG_ENGLISH} "Installing Zof needs administrator rights, since Zof.scr goes into the Windows system folder."
LangString NeedsAdministrator ${LANG_JAPANESE} "Zof.scr は Windows のシステム フォルダーに入るため、Zof のインストールには管理者の権限が必要です。"
LangString RemoveSection ${LANG_ENGLISH} "Zof screen saver"
LangString RemoveSection ${LANG_JAPANESE} "Zof スクリーン セーバー"
LangString RemoveDescription ${LANG_ENGLISH} "Removes Zof.scr, its Start-menu shortcut and its entry in Apps, and brings back the screen saver you had before Zof."
LangString RemoveDescription ${LANG_JAPANESE} "Zof.scr、スタート メニューのショートカットと [アプリ] の項目を削除し、Zof の前のスクリーン セーバーに戻します。"
LangString SettingsSection ${LANG_ENGLISH} "Remove my settings"
LangString SettingsSection ${LANG_JAPANESE} "設定も削除する"
LangString SettingsDescription ${LANG_ENGLISH} "Also deletes KivScrSvr.ini in the Windows folder, where Zof keeps its settings."
LangString SettingsDescription ${LANG_JAPANESE} "Zof の設定を保存している、Windows フォルダーの KivScrSvr.ini も削除します。"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Zof"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Zof Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"

; Pushes 1 when SCRNSAVE.EXE names the installed Zof.scr, by its long or its short path, as the
; Screen Saver Settings may write either; else 0. Windows compares paths without case, and so
; does StrCmp.
!macro DefineZofIsCurrent un
  Function ${un}ZofIsCurrent
    Push $0
    Push $1
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} ${Errors}
      StrCpy $1 0
    ${ElseIf} $0 == "${SAVER_PATH}"
      StrCpy $1 1
    ${Else}
      GetFullPathName /SHORT $1 "${SAVER_PATH}"
      ${If} $1 != ""
      ${AndIf} $0 == $1
        StrCpy $1 1
      ${Else}
        StrCpy $1 0
      ${EndIf}
    ${EndIf}
    Exch $1
    Exch
    Pop $0
  FunctionEnd
!macroend
!insertmacro DefineZofIsCurrent ""
!insertmacro DefineZofIsCurrent "un."

; Copies one value of the user's desktop settings between its key and the state key, as it is:
; the value is written when the source has it and deleted when the source has none.
;   CopyDesktopValue <from root> <from key> <from name> <to root> <to key> <to name>
!macro CopyDesktopValue fromRoot fromKey fromName toRoot toKey toName
  ClearErrors
  ReadRegStr $0 ${fromRoot} "${fromKey}" "${fromName}"
  ${If} ${Errors}
    DeleteRegValue ${toRoot} "${toKey}" "${toName}"
  ${Else}
    WriteRegStr ${toRoot} "${toKey}" "${toName}" $0
  ${EndIf}
!macroend

Function .onInit
  ; Without UAC (or under a limited account on old Windows) the elevation request is not enforced,
  ; and copying into the system folder would fail halfway.
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdministrator)" /SD IDOK
    SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
FunctionEnd

Section "$(SaverSection)" SaverSection
  SectionIn RO
  SetOutPath "$SYSDIR"
  File "/oname=Zof.scr" "${SAVER}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut is for everyone on the computer, as Zof.scr is. A setup in the other language
  ; before this one left its shortcut under the other name.
  SetShellVarContext all
  Delete "$SMPROGRAMS\${SHORTCUT_JAPANESE}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT_ENGLISH}.lnk"
  SetOutPath "$SYSDIR"
  CreateShortcut "$SMPROGRAMS\$(ShortcutName).lnk" "${SAVER_PATH}" "/c" "${SAVER_PATH}" 0 \
    SW_SHOWNORMAL "" "$(ShortcutDescription)"

  ; One entry, whatever version was installed before, since the key has the product's name.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zof"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  ; Zof.scr holds one icon, ID_APP, which is therefore the first.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${SAVER_PATH},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$SYSDIR" "/M=Zof.scr /S=0K /G=0" $0 $1 $2
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $1 $2 $3
  IntOp $0 $0 + $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(CurrentSection)" CurrentSection
  ; The screen saver from before Zof is kept only when Zof is not already the current one, so
  ; that installing again, or a newer version, still leaves the first one to come back to.
  Call ZofIsCurrent
  Pop $0
  ${If} $0 == 0
    !insertmacro CopyDesktopValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" \
      HKCU "${STATE_KEY}" "PreviousSCRNSAVE.EXE"
    !insertmacro CopyDesktopValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive" \
      HKCU "${STATE_KEY}" "PreviousScreenSaveActive"
    WriteRegDWORD HKCU "${STATE_KEY}" "PreviousRecorded" 1
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "${SAVER_PATH}"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; Windows keeps whether the screen saver is on in memory as well as in the registry.
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_SENDCHANGE})'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SaverSection} "$(SaverDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${CurrentSection} "$(CurrentDescription)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function un.onInit
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP|MB_OK "$(NeedsAdministrator)" /SD IDOK
    SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
FunctionEnd

Function un.HideSpaceRequired
  ShowWindow $mui.ComponentsPage.SpaceRequired ${SW_HIDE}
FunctionEnd

Section "un.$(RemoveSection)" RemoveSection
  SectionIn RO
  ; While Zof is the user's screen saver, the one from before it comes back, "none" included;
  ; a screen saver chosen since then is left alone. Zof chosen by hand has nothing to come back
  ; to, and without Zof.scr it would name a missing file, so then there is no screen saver.
  Call un.ZofIsCurrent
  Pop $0
  ${If} $0 == 1
    ReadRegDWORD $1 HKCU "${STATE_KEY}" "PreviousRecorded"
    ${If} $1 == 1
      !insertmacro CopyDesktopValue HKCU "${STATE_KEY}" "PreviousSCRNSAVE.EXE" \
        HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      !insertmacro CopyDesktopValue HKCU "${STATE_KEY}" "PreviousScreenSaveActive" \
        HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${If} $0 == "1"
      System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_SENDCHANGE})'
    ${Else}
      System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 0, p 0, i ${SPIF_SENDCHANGE})'
    ${EndIf}
  ${EndIf}
  DeleteRegKey HKCU "${STATE_KEY}"

  ; A running saver keeps its file until Windows restarts.
  Delete /REBOOTOK "${SAVER_PATH}"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${SHORTCUT_JAPANESE}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT_ENGLISH}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

; Unticked by default, so that a silent uninstall keeps the settings.
Section /o "un.$(SettingsSection)" SettingsSection
  Delete "$WINDIR\KivScrSvr.ini"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${RemoveSection} "$(RemoveDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SettingsSection} "$(SettingsDescription)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
