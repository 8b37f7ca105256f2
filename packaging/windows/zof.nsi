; The setup program of Zof: it copies Zof.scr into the system folder, where the Screen Saver
; Settings look for screen savers, can make Zof the user's screen saver, and registers an
; uninstaller under Apps that puts back what it changed. Its pages speak Japanese on a Japanese
; system and English elsewhere.
;
; The script is UTF-8, which makensis on Linux has to be told:
;   makensis -INPUTCHARSET UTF8 -DSAVER=<Zof.scr> -DMESSAGE_LIBRARY=<zof-setup-message.dll>
;            -DVERSION_HEADER=<zof_version.h> -DSETTINGS_FILE=<name> -DSETTINGS_FOLDER=<name>
;            [-DVERSION=x.y.z] [-DOUTFILE=<setup.exe>] zof.nsi
; The version, the publisher and the copyright come from zof_version.h, which CMake generates
; from CMakeLists.txt; -DVERSION overrides the version, so that tests can make an older setup.

!ifndef SAVER
  !error "SAVER, the path of Zof.scr, must be defined"
!endif
!ifndef MESSAGE_LIBRARY
  !error "MESSAGE_LIBRARY, the path of zof-setup-message.dll, must be defined"
!endif
!ifndef VERSION_HEADER
  !error "VERSION_HEADER, the path of the generated zof_version.h, must be defined"
!endif
!ifndef SETTINGS_FILE
  !error "SETTINGS_FILE, the name of Zof.scr's settings file, must be defined"
!endif
!ifndef SETTINGS_FOLDER
  !error "SETTINGS_FOLDER, Zof.scr's folder of its settings below %APPDATA%, must be defined"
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
; The program runs as the user who started it, so that its pages and what it changes for that
; user (the screen saver chosen, the settings removed) are that user's own. Only what belongs to
; everyone on the computer, Zof.scr in the system folder, the shortcut and the entry under Apps,
; needs an administrator: for that part the program starts itself again with /SYSTEM-PART,
; elevated, and waits for it. Windows asks for an administrator's consent, or for a standard user
; an administrator's password, whose account then runs only that part.
RequestExecutionLevel user
ManifestDPIAware true

Name "Zof"
OutFile "${OUTFILE}"
; -DSIGN_COMMAND=<shell command> signs the uninstaller, given as the command's last argument,
; before the setup program packs it; a signed release signs the setup program itself afterwards.
!ifdef SIGN_COMMAND
  !uninstfinalize `${SIGN_COMMAND} "%1"` = 0
!endif
; The folder holds the uninstaller and the settings' program; Zof.scr itself goes into the
; system folder.
InstallDir "$PROGRAMFILES64\Zof"
BrandingText "Zof ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

!define SAVER_PATH "$SYSDIR\Zof.scr"
; The Start menu's shortcut opens the settings through a copy of Zof.scr named as a program:
; Windows opens every .scr by HKCR\scrfile\shell\open\command, "%1" /S, which would start the
; saver instead, and would drop any argument that the shortcut gave. Without arguments the
; program shows its settings with no owner.
!define SETTINGS_PROGRAM "$INSTDIR\Zof.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zof"
!define DESKTOP_KEY "Control Panel\Desktop"
; Where the setup program keeps the user's screen saver as it was before Zof became it.
!define STATE_KEY "Software\Zof"
; The settings file: each user's own copy, and the one that older versions kept in the Windows
; folder for everyone, which Zof still reads. Its name and the user's folder are Zof.scr's own,
; which CMake reads from the headers that its code takes them from.
!define USER_SETTINGS_FOLDER "$APPDATA\${SETTINGS_FOLDER}"
!define SHORTCUT_JAPANESE "Zof の設定"
!define SHORTCUT_ENGLISH "Zof settings"
; SystemParametersInfoW's SPI_SETSCREENSAVEACTIVE, and SPIF_SENDCHANGE without SPIF_UPDATEINIFILE:
; the registry is written by this script, which may have to leave a value absent.
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_SENDCHANGE 2
; The exit codes of the elevated part that the part run as the user explains: Windows' own for
; a refused or missing elevation, and for a file in use.
!define ERROR_SHARING_VIOLATION 32
!define ERROR_ALREADY_EXISTS 183
!define ERROR_ELEVATION_REQUIRED 740
!define ERROR_CANCELLED 1223
; One setup program or uninstaller of Zof at a time on the computer, whoever runs it: the second
; would find the first's files half made or half removed.
!define SETUP_MUTEX "Global\Zof-Setup"
!define MB_OK 0
!define MB_ICONSTOP 0x10

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "../../res/zof.ico"
!define MUI_UNICON "../../res/zof.ico"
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
; Each description fits the two lines of the box under the list, in both languages.
LangString SaverSection ${LANG_ENGLISH} "Zof screen saver"
LangString SaverSection ${LANG_JAPANESE} "Zof スクリーン セーバー"
LangString SaverDescription ${LANG_ENGLISH} "Copies Zof.scr into the system folder and adds $\"${SHORTCUT_ENGLISH}$\" to the Start menu."
LangString SaverDescription ${LANG_JAPANESE} "Zof.scr をシステム フォルダーに、「${SHORTCUT_JAPANESE}」をスタート メニューに入れます。"
LangString CurrentSection ${LANG_ENGLISH} "Use Zof as my screen saver"
LangString CurrentSection ${LANG_JAPANESE} "Zof を今のスクリーン セーバーにする"
LangString CurrentDescription ${LANG_ENGLISH} "Makes Zof your screen saver. Uninstalling Zof brings back the one you have now."
LangString CurrentDescription ${LANG_JAPANESE} "Zof をスクリーン セーバーにします。アンインストールすると今のものに戻ります。"
LangString ShortcutName ${LANG_ENGLISH} "${SHORTCUT_ENGLISH}"
LangString ShortcutName ${LANG_JAPANESE} "${SHORTCUT_JAPANESE}"
LangString ShortcutDescription ${LANG_ENGLISH} "Choose what Zof shows"
LangString ShortcutDescription ${LANG_JAPANESE} "Zof の表示を設定します"
LangString NeedsAdministrator ${LANG_ENGLISH} "Zof was not installed: Zof.scr goes into the Windows system folder, which needs an administrator's consent."
LangString NeedsAdministrator ${LANG_JAPANESE} "Zof はインストールされませんでした。Zof.scr は Windows のシステム フォルダーに入るため、管理者の許可が必要です。"
LangString SaverInUse ${LANG_ENGLISH} "Zof was not installed: the Zof.scr in the system folder is in use and cannot be replaced. Close the Screen Saver Settings and run the setup again."
LangString SaverInUse ${LANG_JAPANESE} "Zof はインストールされませんでした。システム フォルダーの Zof.scr が使用中で、置き換えられません。[スクリーン セーバーの設定] を閉じてから、もう一度セットアップを実行してください。"
LangString AnotherSetup ${LANG_ENGLISH} "Another setup or uninstall of Zof is running. Let it finish, then run this one again."
LangString AnotherSetup ${LANG_JAPANESE} "Zof の別のセットアップかアンインストールが実行中です。終わってから、もう一度実行してください。"
LangString NotInstalled ${LANG_ENGLISH} "Zof was not installed (error $0)."
LangString NotInstalled ${LANG_JAPANESE} "Zof はインストールされませんでした (エラー $0)。"
LangString UninstallNeedsAdministrator ${LANG_ENGLISH} "Zof was not removed: Zof.scr lies in the Windows system folder, which needs an administrator's consent."
LangString UninstallNeedsAdministrator ${LANG_JAPANESE} "Zof は削除されませんでした。Zof.scr は Windows のシステム フォルダーにあるため、管理者の許可が必要です。"
LangString NotRemoved ${LANG_ENGLISH} "Zof was not removed (error $0)."
LangString NotRemoved ${LANG_JAPANESE} "Zof は削除されませんでした (エラー $0)。"
LangString SettingsNotRemoved ${LANG_ENGLISH} "Zof was removed, but these settings files could not be deleted:$\r$\n$0"
LangString SettingsNotRemoved ${LANG_JAPANESE} "Zof は削除されましたが、次の設定ファイルを削除できませんでした。$\r$\n$0"
LangString RemoveSection ${LANG_ENGLISH} "Zof screen saver"
LangString RemoveSection ${LANG_JAPANESE} "Zof スクリーン セーバー"
LangString RemoveDescription ${LANG_ENGLISH} "Removes Zof.scr, its shortcut and its entry in Apps; your previous screen saver comes back."
LangString RemoveDescription ${LANG_JAPANESE} "Zof.scr とショートカット、[アプリ] の項目を削除し、元のセーバーに戻します。"
LangString SettingsSection ${LANG_ENGLISH} "Remove my settings"
LangString SettingsSection ${LANG_JAPANESE} "設定も削除する"
LangString SettingsDescription ${LANG_ENGLISH} "Also deletes your settings of Zof, and those that older versions kept in the Windows folder."
LangString SettingsDescription ${LANG_JAPANESE} "Zof の設定と、以前の版が Windows フォルダーに保存した設定も削除します。"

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

; 1 in the elevated copy that does the part for everyone on the computer.
Var SystemPart

; Takes /SYSTEM-PART from the command line, with the language that the user's part chose, and
; refuses to go on in that part without an administrator's rights.
!macro DefineTakeSystemPart un
  Function ${un}TakeSystemPart
    StrCpy $SystemPart 0
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/SYSTEM-PART" $R1
    ${If} ${Errors}
      Return
    ${EndIf}
    StrCpy $SystemPart 1
    ClearErrors
    ${GetOptions} $R0 "/LANGUAGE=" $R1
    ${IfNot} ${Errors}
      StrCpy $LANGUAGE $R1
    ${EndIf}
    ; Without UAC (or under a limited account on old Windows) the elevation is not enforced, and
    ; writing into the system folder would fail halfway.
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro DefineTakeSystemPart ""
!insertmacro DefineTakeSystemPart "un."

; Runs this program again, elevated, with the parameters on the stack, and waits for it; pushes
; its exit code, or Windows' error when it did not start (ERROR_CANCELLED when the user said no).
; SHELLEXECUTEINFOW is laid out by hand for x64, the System plug-in aligning nothing: cbSize,
; fMask, hwnd, lpVerb, lpFile, lpParameters, lpDirectory, nShow and 4 bytes of padding,
; hInstApp, lpIDList, lpClass, hkeyClass, dwHotKey and padding, hIcon, hProcess: 112 bytes.
!define SEE_MASK_NOCLOSEPROCESS 0x40
!macro DefineRunElevated un
  Function ${un}RunElevated
    Exch $0
    Push $1
    Push $2
    Push $3
    System::Call '*(i 112, i ${SEE_MASK_NOCLOSEPROCESS}, p $HWNDPARENT, w "runas", w "$EXEPATH", w r0, p 0, i ${SW_SHOWNORMAL}, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r1'
    System::Call 'shell32::ShellExecuteExW(p r1) i .r2 ?e'
    Pop $3
    ${If} $2 == 0
      StrCpy $0 $3
    ${Else}
      System::Call '*$1(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r2)'
      System::Call 'kernel32::WaitForSingleObject(p r2, i -1)'
      System::Call 'kernel32::GetExitCodeProcess(p r2, *i .r0)'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    System::Free $1
    Pop $3
    Pop $2
    Pop $1
    Exch $0
  FunctionEnd
!macroend
!insertmacro DefineRunElevated ""
!insertmacro DefineRunElevated "un."

;   Push <text>
;   Call [un.]ShowStop
; Shows a message that ends the setup, as the saver shows its own: in a face that has its
; Japanese, laid out for it. NSIS's MessageBox, in the system's message font, would show the
; Japanese as boxes on Windows outside Japan and under Wine. Nothing in silent mode, where the
; exit code tells.
!macro DefineShowStop un caption
  Function ${un}ShowStop
    Exch $0
    Push $1
    ${IfNot} ${Silent}
      System::Call 'kernel32::GetModuleHandleW(w "zof-setup-message.dll") p .r1'
      ${If} $1 == 0
        InitPluginsDir
        File "/oname=$PLUGINSDIR\zof-setup-message.dll" "${MESSAGE_LIBRARY}"
        System::Call 'kernel32::LoadLibraryW(w "$PLUGINSDIR\zof-setup-message.dll") p .r1'
      ${EndIf}
      ${If} $1 != 0
        System::Call 'zof-setup-message::showMessage(p $HWNDPARENT, w r0, w "${caption}", i ${MB_ICONSTOP}) i'
      ${Else}
        MessageBox MB_ICONSTOP|MB_OK $0
      ${EndIf}
    ${EndIf}
    Pop $1
    Pop $0
  FunctionEnd
!macroend
!insertmacro DefineShowStop "" "$(^SetupCaption)"
!insertmacro DefineShowStop "un." "$(^UninstallCaption)"

; Makes this the only setup program or uninstaller of Zof running on the computer, until it ends.
; A silent one, as scripts run them one after another, waits for the other to end; one with
; pages says that another is running, and ends with ERROR_ALREADY_EXISTS. The elevated part
; runs under its user part, which holds the mutex for both.
!macro DefineOneAtATime un
  Function ${un}OneAtATime
    System::Call 'kernel32::CreateMutexW(p 0, i 1, w "${SETUP_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $0 != 0
    ${AndIf} $1 != ${ERROR_ALREADY_EXISTS}
      Return
    ${EndIf}
    ${If} ${Silent}
    ${AndIf} $0 != 0
      ; WAIT_OBJECT_0, or WAIT_ABANDONED when the other ended without letting go: ours now.
      System::Call 'kernel32::WaitForSingleObject(p r0, i -1) i .r1'
      ${If} $1 == 0
      ${OrIf} $1 == 128
        Return
      ${EndIf}
    ${EndIf}
    Push "$(AnotherSetup)"
    Call ${un}ShowStop
    SetErrorLevel ${ERROR_ALREADY_EXISTS}
    Quit
  FunctionEnd
!macroend
!insertmacro DefineOneAtATime ""
!insertmacro DefineOneAtATime "un."

; Clears the way for a file that may be in use, such as a Zof.scr that the Screen Saver Settings
; are showing in their preview: Windows lets a running program's file be renamed, though not
; deleted or overwritten. So a file that cannot be deleted is renamed to a temporary name in
; `folder`, which must be on the same drive, and deleted at the next restart; nothing else waits
; for that, so no restart is asked for. Whether the file is still there tells whether this
; failed, since testing the error flag would clear it.
;   MoveAside <file> <folder>
!macro MoveAside file folder
  Delete "${file}"
  ${If} ${FileExists} "${file}"
    GetTempFileName $R9 "${folder}"
    Delete $R9
    Rename "${file}" $R9
    ${IfNot} ${FileExists} "${file}"
      Delete /REBOOTOK $R9
      SetRebootFlag false
    ${EndIf}
  ${EndIf}
!macroend

; Runs the elevated copy for everyone's part, and when that failed says why and fails too.
Function InstallForEveryoneElevated
  Push "/S /SYSTEM-PART /LANGUAGE=$LANGUAGE"
  Call RunElevated
  Pop $0
  ${If} $0 != 0
    ${If} $0 == ${ERROR_SHARING_VIOLATION}
      Push "$(SaverInUse)"
    ${ElseIf} $0 == ${ERROR_CANCELLED}
    ${OrIf} $0 == ${ERROR_ELEVATION_REQUIRED}
      Push "$(NeedsAdministrator)"
    ${Else}
      Push "$(NotInstalled)"
    ${EndIf}
    Call ShowStop
    SetErrorLevel $0
    Abort
  ${EndIf}
FunctionEnd

; Everyone's part, in the elevated copy: Zof.scr, the uninstaller, the shortcut and the entry
; under Apps; it ends with ERROR_SHARING_VIOLATION when Zof.scr is in use and cannot be moved
; aside either. The part run as the user starts it.
Section "$(SaverSection)" SaverSection
  SectionIn RO
  ${If} $SystemPart != 1
    Call InstallForEveryoneElevated
    Return
  ${EndIf}
  !insertmacro MoveAside "${SAVER_PATH}" "$SYSDIR"
  ${If} ${FileExists} "${SAVER_PATH}"
    SetErrorLevel ${ERROR_SHARING_VIOLATION}
    Quit
  ${EndIf}
  ; The settings' program may be open from the shortcut; it is moved aside as Zof.scr is.
  !insertmacro MoveAside "${SETTINGS_PROGRAM}" "$INSTDIR"
  ${If} ${FileExists} "${SETTINGS_PROGRAM}"
    SetErrorLevel ${ERROR_SHARING_VIOLATION}
    Quit
  ${EndIf}
  SetOutPath "$SYSDIR"
  File "/oname=Zof.scr" "${SAVER}"
  SetOutPath "$INSTDIR"
  File "/oname=Zof.exe" "${SAVER}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut is for everyone on the computer, as Zof.scr is. A setup in the other language
  ; before this one left its shortcut under the other name. Without arguments, the dialog has no
  ; owner; /c would make it modal to whatever window happened to be in front.
  SetShellVarContext all
  Delete "$SMPROGRAMS\${SHORTCUT_JAPANESE}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT_ENGLISH}.lnk"
  CreateShortcut "$SMPROGRAMS\$(ShortcutName).lnk" "${SETTINGS_PROGRAM}" "" \
    "${SETTINGS_PROGRAM}" 0 SW_SHOWNORMAL "" "$(ShortcutDescription)"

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

; Runs as the user who started the setup, so it is that user's screen saver that changes.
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

; After the sections, whose names it uses.
Function .onInit
  Call TakeSystemPart
  ${If} $SystemPart == 1
    ; The user's own choices were made in the user's own part.
    SectionSetFlags ${CurrentSection} 0
  ${Else}
    Call OneAtATime
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SaverSection} "$(SaverDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${CurrentSection} "$(CurrentDescription)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; The uninstaller is split as the setup is: the elevated part removes what is everyone's, with
; the old settings in the Windows folder when /SETTINGS says so; the user's part puts back the
; user's screen saver and removes the user's own settings.
Var RemoveOldSettings

Function un.HideSpaceRequired
  ShowWindow $mui.ComponentsPage.SpaceRequired ${SW_HIDE}
FunctionEnd

Function un.RemoveForEveryone
  ; A running saver's file is moved aside and deleted at the next restart.
  !insertmacro MoveAside "${SAVER_PATH}" "$SYSDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${SHORTCUT_JAPANESE}.lnk"
  Delete "$SMPROGRAMS\${SHORTCUT_ENGLISH}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The settings' program may be open, as Zof.scr may be running.
  !insertmacro MoveAside "${SETTINGS_PROGRAM}" "$INSTDIR"
  ; Run in place (_?=), the uninstaller holds its own file open while it reads from it, which
  ; keeps it from being moved aside too; then it and its folder go at the next restart.
  Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  ${If} $RemoveOldSettings == 1
    Delete "$WINDIR\${SETTINGS_FILE}"
  ${EndIf}
FunctionEnd

Section "un.$(RemoveSection)" RemoveSection
  SectionIn RO
  ${If} $SystemPart == 1
    Call un.RemoveForEveryone
    Return
  ${EndIf}
  Call un.RunSystemPart
  Pop $0
  ${If} $0 != 0
    ${If} $0 == ${ERROR_CANCELLED}
    ${OrIf} $0 == ${ERROR_ELEVATION_REQUIRED}
      Push "$(UninstallNeedsAdministrator)"
    ${Else}
      Push "$(NotRemoved)"
    ${EndIf}
    Call un.ShowStop
    SetErrorLevel $0
    Abort
  ${EndIf}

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
SectionEnd

; Adds `file` to the list in `list`, one a line, when it is still there.
;   NoteLeftOver <list> <file>
!macro NoteLeftOver list file
  ${If} ${FileExists} "${file}"
    ${If} ${list} != ""
      StrCpy ${list} "${list}$\r$\n"
    ${EndIf}
    StrCpy ${list} "${list}${file}"
  ${EndIf}
!macroend

; Unticked by default, so that a silent uninstall keeps the settings, unless /SETTINGS asks for
; their removal. The user's own copy, and the one that UAC kept for this user of an older saver's
; file in the Windows folder; the file in the Windows folder itself goes in the elevated part.
; A file that stays is named, and the uninstall ends as failed: exit code 2 in silent mode.
Section /o "un.$(SettingsSection)" SettingsSection
  Delete "${USER_SETTINGS_FOLDER}\${SETTINGS_FILE}"
  RMDir "${USER_SETTINGS_FOLDER}"
  ; The Windows folder's path below VirtualStore is the same, without its drive.
  StrCpy $0 "$WINDIR" "" 3
  StrCpy $1 "$LOCALAPPDATA\VirtualStore\$0\${SETTINGS_FILE}"
  Delete $1
  StrCpy $0 ""
  !insertmacro NoteLeftOver $0 "${USER_SETTINGS_FOLDER}\${SETTINGS_FILE}"
  !insertmacro NoteLeftOver $0 $1
  !insertmacro NoteLeftOver $0 "$WINDIR\${SETTINGS_FILE}"
  ${If} $0 != ""
    DetailPrint "$(SettingsNotRemoved)"
    Push "$(SettingsNotRemoved)"
    Call un.ShowStop
    Abort
  ${EndIf}
SectionEnd

; The elevated part's exit code. After the sections, whose names it uses.
Function un.RunSystemPart
  ${If} ${SectionIsSelected} ${SettingsSection}
    StrCpy $1 " /SETTINGS"
  ${Else}
    StrCpy $1 ""
  ${EndIf}
  ; _?= comes last, as NSIS wants it, and keeps the elevated part from copying itself again.
  Push "/S /SYSTEM-PART /LANGUAGE=$LANGUAGE$1 _?=$INSTDIR"
  Call un.RunElevated
FunctionEnd

; After the sections, whose names it uses.
Function un.onInit
  Call un.TakeSystemPart
  StrCpy $RemoveOldSettings 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/SETTINGS" $R1
  ${If} $SystemPart == 1
    SectionSetFlags ${SettingsSection} 0
    ${IfNot} ${Errors}
      StrCpy $RemoveOldSettings 1
    ${EndIf}
  ${Else}
    ; /SETTINGS ticks "remove my settings", for a silent uninstall too.
    ${IfNot} ${Errors}
      SectionSetFlags ${SettingsSection} ${SF_SELECTED}
    ${EndIf}
    Call un.OneAtATime
  ${EndIf}
FunctionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${RemoveSection} "$(RemoveDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SettingsSection} "$(SettingsDescription)"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
