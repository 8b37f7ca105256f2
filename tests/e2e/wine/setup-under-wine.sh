#!/usr/bin/env bash
# Zof as Windows users get it, under Wine on a virtual X screen in a fresh prefix: the version
# resources of the programs, the release archive, the setup program run silently and through its pages
# in Japanese and English, the installed saver, and the uninstaller putting back the screen saver
# of before. Each case starts with Zof not installed and is one function; every wait has a
# deadline, and a failure says what was seen and keeps a screenshot.
#   setup-under-wine.sh <version> <Zof.scr> <Zof-Setup.exe> <older Zof-Setup.exe> <archive.zip>
#                       <zof-version-info.exe> <zof-push-buttons.exe> <zof-hold-file.exe>
#                       <zof-render.exe> <zof> <zof-render> <output folder>
# The output folder receives the pages' screenshots (setup-*.png), the version resources
# (version-resource-<file>.txt), the registry as `wine reg query` printed it around two installs
# (registry-*.txt), and failures/<case>.png.
set -uo pipefail
# shellcheck source=../../lib/wine.sh
. "$(dirname "$0")/../../lib/wine.sh"

[ $# -eq 12 ] || fail_setup "usage: setup-under-wine.sh <version> <Zof.scr> <Zof-Setup.exe>" \
  "<older Zof-Setup.exe> <archive.zip> <zof-version-info.exe> <zof-push-buttons.exe>" \
  "<zof-hold-file.exe> <zof-render.exe> <zof> <zof-render> <output folder>"
if ! inside_xvfb; then
  for file in "$2" "$6" "$7" "$8" "$9"; do
    [ -f "$file" ] || fail_setup "no $file: build the Windows target first (./dev build)"
  done
  for file in "$3" "$4" "$5"; do
    [ -f "$file" ] || fail_setup "no $file: make the packages first (./dev package)"
  done
  [ -x "${10}" ] && [ -x "${11}" ] ||
    fail_setup "no ${10} or ${11}: build the Linux target first (./dev build)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth xdotool xwininfo import convert compare timeout cmp cmake pgrep
rerun_under_xvfb --seconds 540 1024x768 -- "$@"

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
version=$1
saver=$(absolute "$2")
setup=$(absolute "$3")
older_setup=$(absolute "$4")
archive=$(absolute "$5")
version_info=$(absolute "$6")
push_buttons=$(absolute "$7")
hold_file=$(absolute "$8")
windows_render=$(absolute "$9")
zof=${10}
render=${11}
mkdir -p "${12}/failures"
output=$(cd "${12}" && pwd)
failure_dir=$output/failures
rm -f "$output"/*.png "$output"/*.txt "$failure_dir"/*.png

make_work_folder zof-wine-setup
# Neither build may read a settings file of the user's: Linux reads this empty folder, and the
# new prefix's Windows directory holds no KivScrSvr.ini.
export ZOF_CONFIG_DIR=$work/config
mkdir -p "$ZOF_CONFIG_DIR"
fresh_wine_prefix
# Shortcuts would otherwise become menu entries in the home folder of whoever runs the tests.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
# English unless a case asks for Japanese; the dialog's Japanese is not what is tested here.
export LANG=C.UTF-8
# Windows opens a .scr as its association says, to run the saver full screen, where Wine's own
# prefix would run it as a program; the prefix gets Windows' association, so that a shortcut to a
# .scr shows here what it does on Windows.
"$wine" reg add 'HKCR\.scr' /ve /d scrfile /f >/dev/null 2>&1 &&
  "$wine" reg add 'HKCR\scrfile\shell\open\command' /ve /d '"%1" /S' /f >/dev/null 2>&1 ||
  fail_setup "cannot give the prefix Windows' association of .scr files"

drive_c=$WINEPREFIX/drive_c
installed=$drive_c/windows/system32/Zof.scr
installed_windows_path='C:\windows\system32\Zof.scr'
settings_program_windows_path='C:\Program Files\Zof\Zof.exe'
uninstaller_folder="$drive_c/Program Files/Zof"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
# The settings: the user's own copy, the one that UAC kept of an older saver's in the user's
# VirtualStore, and the one that older savers kept in the Windows directory for everyone.
user_settings=$(windows_folder APPDATA)/Zof/KivScrSvr.ini
virtual_store_settings=$(windows_folder LOCALAPPDATA)/VirtualStore/windows/KivScrSvr.ini
machine_settings=$drive_c/windows/KivScrSvr.ini
[ "$user_settings" != /Zof/KivScrSvr.ini ] && [ "$virtual_store_settings" != /VirtualStore/windows/KivScrSvr.ini ] ||
  fail_setup "Wine names no APPDATA or LOCALAPPDATA folder"
settings_files=("$user_settings" "$virtual_store_settings" "$machine_settings")
desktop_key='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zof'
japanese_shortcut='Zof の設定.lnk'
english_shortcut='Zof settings.lnk'
other_saver='C:\windows\system32\other.scr'

# Waits until every program in the prefix has ended, the uninstaller's copy of itself in %TEMP%
# included: then Wine's server ends too.
settle() {
  timeout 60 "$wineserver" -w || fail "programs under Wine were still running after 60 s"
}

# The data of a registry value as `wine reg query` prints it; false when the value is absent.
# Under load a query has been seen to fail for a value that the key's listing held at the same
# moment, so a value counts as absent only when a second query agrees.
registry_value() {
  local printed
  printed=$("$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') ||
    printed=$("$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
  sed -n "s/^    $2    REG_[A-Z_]*    //p" <<<"$printed"
}
# A file of the Linux side as Windows programs name it, through drive Z:.
winepath_of() { echo "Z:${1//\//\\}"; }
# The value, or "(absent)", for comparing states.
value_or_absent() { registry_value "$1" "$2" || echo "(absent)"; }
screen_saver_state() {
  echo "SCRNSAVE.EXE=$(value_or_absent "$desktop_key" SCRNSAVE.EXE)" \
    "ScreenSaveActive=$(value_or_absent "$desktop_key" ScreenSaveActive)"
}
set_desktop_value() { "$wine" reg add "$desktop_key" /v "$1" /d "$2" /f >/dev/null 2>&1; }
delete_desktop_value() { "$wine" reg delete "$desktop_key" /v "$1" /f >/dev/null 2>&1; }

put_every_settings_file() {
  local file
  for file in "${settings_files[@]}"; do
    mkdir -p "$(dirname "$file")" && echo "[x]" >"$file"
  done
}

# The Zof entries under Apps, each with its DisplayName line. A listing without Zof's has been
# seen under load just after an install that wrote it, as registry_value's queries have, so
# then a second listing is taken.
uninstall_entries() {
  local count
  count=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -c '^    DisplayName    REG_SZ    Zof$')
  [ "$count" != 0 ] ||
    count=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
      tr -d '\r' | grep -c '^    DisplayName    REG_SZ    Zof$')
  echo "$count"
}
saver_files() { find "$drive_c" -iname 'zof*.scr' | wc -l; }
shortcuts() { find "$start_menu" -maxdepth 1 -iname 'zof*.lnk' -printf '%f\n' | sort; }

# Installs silently and waits for it.
install_silently() {
  local program=$1 language=${2:-$LANG} status=0
  LANG=$language "$wine" "$program" /S >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$(basename "$program") /S ended with status $status, not 0"
}

# Runs what Apps runs for a silent uninstall: the entry's QuietUninstallString. The uninstaller
# hands over to a copy of itself and returns at once, so this waits for Wine to settle.
uninstall_silently() {
  local command path arguments status=0
  command=$(registry_value "$uninstall_key" QuietUninstallString) || {
    fail "no QuietUninstallString in $uninstall_key"
    return 0
  }
  path=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$command")
  arguments=${command#\""$path"\"}
  [ -n "$path" ] && [ "$arguments" = " /S" ] || fail "QuietUninstallString is '$command', not '\"<path>\" /S'"
  # shellcheck disable=SC2086  # the arguments are a list of words
  "$wine" "$path" $arguments >/dev/null 2>&1 || status=$?
  settle
  [ "$status" -eq 0 ] || fail "'$command' ended with status $status, not 0"
}

# Every case starts without Zof and without a screen saver; what a failed case left behind goes.
started_at=$(now_ms)
without_zof() {
  note "started $((($(now_ms) - started_at) / 1000)) s into the run"
  "$wineserver" -k >/dev/null 2>&1
  if [ -f "$uninstaller_folder/Uninstall.exe" ]; then
    "$wine" "$uninstaller_folder/Uninstall.exe" /S >/dev/null 2>&1
    settle
  fi
  rm -rf "$installed" "$uninstaller_folder" "${settings_files[@]}" "$(dirname "$user_settings")"
  find "$start_menu" -maxdepth 1 -iname 'zof*.lnk' -delete
  "$wine" reg delete "$uninstall_key" /f >/dev/null 2>&1
  "$wine" reg delete 'HKCU\Software\Zof' /f >/dev/null 2>&1
  delete_desktop_value SCRNSAVE.EXE
  delete_desktop_value ScreenSaveActive
  "$@"
}
# Runs a case from a prefix without Zof.
#   run_setup_case "<name>" <function>
run_setup_case() { run_named_case "$1" without_zof "$2"; }

expect_equal() {
  local what=$1 seen=$2 expected=$3
  [ "$seen" = "$expected" ] || fail "$what is '$seen', not '$expected'"
}

# What one install leaves: the build's Zof.scr in system32, once; the entry under Apps; the
# uninstaller it names; one shortcut.
expect_installed() {
  local expected_version=$1 expected_shortcut=$2
  if [ ! -f "$installed" ]; then
    fail "no Zof.scr in windows/system32"
  else
    cmp -s "$saver" "$installed" || fail "windows/system32/Zof.scr differs from $saver"
  fi
  expect_equal "the number of Zof.scr files in the prefix" "$(saver_files)" 1
  expect_equal "the number of Zof entries under Apps" "$(uninstall_entries)" 1
  expect_equal DisplayVersion "$(value_or_absent "$uninstall_key" DisplayVersion)" "$expected_version"
  expect_equal "the shortcuts in the Start menu" "$(shortcuts)" "$expected_shortcut"
  [ -f "$uninstaller_folder/Uninstall.exe" ] || fail "no uninstaller in Program Files/Zof"
  cmp -s "$saver" "$uninstaller_folder/Zof.exe" || fail "Program Files/Zof/Zof.exe is not $saver"
}

# What an uninstall leaves: nothing of Zof but the settings file.
expect_removed() {
  [ ! -e "$installed" ] || fail "windows/system32/Zof.scr is still there"
  [ ! -e "$uninstaller_folder" ] || fail "Program Files/Zof is still there: $(ls "$uninstaller_folder")"
  registry_value "$uninstall_key" DisplayName >/dev/null && fail "the entry under Apps is still there"
  expect_equal "the shortcuts in the Start menu" "$(shortcuts)" ""
  if "$wine" reg query 'HKCU\Software\Zof' >/dev/null 2>&1; then
    fail "HKCU\\Software\\Zof is still there"
  fi
}

mean_of() { convert "$1" -format '%[fx:mean]' info: 2>/dev/null; }
not_black() { awk -v m="$(mean_of "$1")" 'BEGIN { exit !(m != "" && m > 0.01) }'; }
screen_drawn() { import -window root "$1" 2>/dev/null && not_black "$1"; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# The first window whose title matches the pattern, in `window`.
window=
find_window() {
  window=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
#   wait_for_window <title pattern> <ms>
wait_for_window() { wait_until "$2" find_window "$1"; }
# Whether the window found last is off the screen: hidden, or destroyed with its program.
window_gone() { ! xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Whether the window shows what it showed at the look before and something other than
# `previous`; if so, that look is kept as `shot`. Looks follow each other as fast as they can be
# taken, a few each half second, since an edit's caret blinks every half second and the window
# never holds still for longer than that.
#   page_settled <previous screenshot, or ""> <shot>
page_settled() {
  local previous=$1 shot=$2
  import -window "$window" "$shot.new.png" 2>/dev/null || return 1
  if [ -s "$shot.last.png" ] && [ "$(differing_pixels "$shot.last.png" "$shot.new.png")" = 0 ] &&
    { [ -z "$previous" ] || [ "$(differing_pixels "$previous" "$shot.new.png")" != 0 ]; }; then
    mv "$shot.new.png" "$shot"
    return 0
  fi
  mv "$shot.new.png" "$shot.last.png"
  return 1
}
# Waits until the window is drawn anew and holds still: a page of the setup program once it is
# drawn.
#   page_shot <previous screenshot, or ""> <shot>
page_shot() {
  local status=0
  rm -f "$2.last.png"
  wait_until 20000 page_settled "$1" "$2" || status=1
  rm -f "$2.new.png" "$2.last.png"
  return "$status"
}

# The number of dark pixels in the part of the picture given as WxH+X+Y: a caption's ink.
dark_pixels() {
  convert "$1" -crop "$2" +repage -colorspace gray -threshold 50% \
    -format '%[fx:round(w*h*(1-mean))]' info: 2>/dev/null
}

# Whether every push button of the window found last shows its whole caption. A caption wider
# than its button is cut off at both sides, and its ink then reaches the two columns just
# inside the button's border, which a caption that fits leaves blank. zof-push-buttons tells
# where the buttons are, since their font is the setup program's and cannot be measured from
# another process; the pixels are the screen's.
#   expect_captions_fit <what the page is>
expect_captions_fit() {
  local page=$1 shot=$work/captions.png listed x y width height caption rows
  import -window root "$shot" 2>/dev/null || {
    fail "no screenshot of $page"
    return 0
  }
  if ! listed=$("$wine" "$push_buttons" "$(xdotool getwindowname "$window")" 2>&1 | tr -d '\r') ||
    [ -z "$listed" ]; then
    fail "zof-push-buttons found no push button on $page: $listed"
    return 0
  fi
  while read -r x y width height caption; do
    rows=$((height - 6))
    if [ "$(dark_pixels "$shot" "2x$rows+$((x + 1))+$((y + 3))")" != 0 ] ||
      [ "$(dark_pixels "$shot" "2x$rows+$((x + width - 3))+$((y + 3))")" != 0 ]; then
      fail "the button '$caption' on $page is $width pixels wide and cuts its caption off"
    fi
  done <<<"$listed"
}

press() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --delay 100 "$@"
}

# Presses Enter on the setup program's window until it is gone: Install, then Finish or Close,
# whichever page is showing once the work is done. The window is the same on every page.
gone_or_enter_pressed() {
  window_gone && return 0
  press Return
  sleep 1
  return 1
}
press_enter_until_gone() { wait_until 30000 gone_or_enter_pressed; }

# Waits for the dialog of Zof.scr /c, then closes it with Escape as a user would.
dialog_shows_and_closes() {
  local how=$1
  if ! wait_for_window '^Screen saver$' 20000; then
    fail "$how showed no window titled 'Screen saver' within 20 s"
    return 0
  fi
  # The controls are drawn after the window appears, and keys before that go nowhere.
  page_shot "" "$work/dialog.png" || fail "the dialog of $how was not drawn within 20 s"
  not_black "$work/dialog.png" || fail "the dialog of $how is up but black"
  press Escape
  wait_until 10000 window_gone || fail "the dialog of $how did not close on Escape"
  note "$how shows the dialog"
}

# The command lines of the Zof.scr and Zof.exe processes in this prefix, as Wine gives them to
# Linux: the Windows program's words, each ended by a NUL.
zof_command_lines() {
  local process program
  for process in /proc/[0-9]*; do
    program=$(tr '\0' '\n' <"$process/cmdline" 2>/dev/null | head -n 1)
    [[ ${program,,} == *zof.scr || ${program,,} == *zof.exe ]] || continue
    tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      tr '\0' ' ' <"$process/cmdline" | sed 's/ *$//'
  done
}

# Waits for a program that a case started in the background and checks that it ended with 0.
#   expect_ended <pid> <what it is> <what it waits for>
expect_ended() {
  local pid=$1 what=$2 after=$3
  if wait_for_exit "$pid" 10000; then
    expect_equal "the status of $what" "$exit_status" 0
  else
    fail "$what still runs 10 s after $after"
  fi
}

# --- Cases ----------------------------------------------------------------------------------

# Each Windows program's version resource and manifest: the project's version, and the program's
# own file, as the file's properties show them.
version_resources() {
  local entry file internal path printed line
  for entry in "Zof.scr|Zof|$saver" "zof-render.exe|zof-render|$windows_render"; do
    IFS='|' read -r file internal path <<<"$entry"
    if ! printed=$("$wine" "$version_info" "$(winepath_of "$path")" 2>&1 | tr -d '\r'); then
      fail "zof-version-info found no version resource in $file: $printed"
      continue
    fi
    printf '%s\n' "$printed" >"$output/version-resource-$file.txt"
    note "$file: $(tr '\n' ';' <<<"$printed")"
    for line in "FixedFileVersion=$version.0" "FixedProductVersion=$version.0" "FixedFileType=1" \
      "FileVersion=$version" "ProductVersion=$version" "FileDescription=Zof" "ProductName=Zof" \
      "OriginalFilename=$file" "InternalName=$internal" "ManifestVersion=$version.0"; do
      grep -qxF "$line" <<<"$printed" || fail "the version resource of $file lacks $line"
    done
    grep -qx 'LegalCopyright=© [0-9]\{4\} .*' <<<"$printed" ||
      fail "the version resource of $file has no copyright line of the form '© <year> <holder>'"
  done
  printed=$("$wine" "$version_info" "$(winepath_of "$setup")" 2>&1 | tr -d '\r')
  grep -qxF "ProductVersion=$version" <<<"$printed" ||
    fail "the setup program's version resource lacks ProductVersion=$version: $printed"
}

programs_print_the_version() {
  local program name command printed status
  for program in "zof|$zof" "zof-render|$render" "zof-render|$wine $windows_render"; do
    IFS='|' read -r name command <<<"$program"
    # shellcheck disable=SC2086  # the command is a list of words
    printed=$($command --version 2>&1 | tr -d '\r')
    status=$?
    note "$command --version: '$printed', status $status"
    expect_equal "what $command --version printed" "$printed" "$name $version"
    expect_equal "the status of $command --version" "$status" 0
  done
}

release_archive() {
  local folder=$work/archive
  mkdir -p "$folder"
  if ! (cd "$folder" && cmake -E tar xf "$archive"); then
    fail "cmake -E tar cannot extract $archive"
    return 0
  fi
  expect_equal "the files in the archive" "$(cd "$folder" && find . -type f | sort | tr '\n' ' ')" \
    "./Install.txt ./Zof.scr "
  cmp -s "$saver" "$folder/Zof.scr" || fail "the archive's Zof.scr differs from $saver"
  grep -qF 'C:\Windows\System32' "$folder/Install.txt" ||
    fail "Install.txt does not say where Zof.scr goes"
  grep -qF "Zof $version" "$folder/Install.txt" || fail "Install.txt does not name version $version"
}

# `wine reg query` of the screen saver's values, the entry under Apps and the setup's own key.
record_registry() {
  {
    echo "> wine reg query \"$desktop_key\" (the screen saver's values)"
    "$wine" reg query "$desktop_key" 2>&1 | tr -d '\r' | grep -E '^HKEY|SCRNSAVE|ScreenSave'
    echo "> wine reg query \"$uninstall_key\""
    "$wine" reg query "$uninstall_key" 2>&1 | tr -d '\r'
    echo "> wine reg query \"HKCU\\Software\\Zof\""
    "$wine" reg query 'HKCU\Software\Zof' 2>&1 | tr -d '\r'
  } >"$output/registry-$1.txt"
}

# A silent install on a system without a screen saver, the saver it installed, and the silent
# uninstall that brings back no screen saver and keeps the settings. The registry is kept for
# the record.
silent_install_and_uninstall() {
  local before
  before=$(screen_saver_state)
  record_registry before-install
  put_every_settings_file
  install_silently "$setup"
  record_registry after-install
  expect_installed "$version" "$english_shortcut"
  expect_equal "SCRNSAVE.EXE" "$(value_or_absent "$desktop_key" SCRNSAVE.EXE)" "$installed_windows_path"
  expect_equal "ScreenSaveActive" "$(value_or_absent "$desktop_key" ScreenSaveActive)" 1
  expect_equal DisplayName "$(value_or_absent "$uninstall_key" DisplayName)" Zof
  expect_equal DisplayIcon "$(value_or_absent "$uninstall_key" DisplayIcon)" "$installed_windows_path,0"
  expect_equal NoModify "$(value_or_absent "$uninstall_key" NoModify)" 0x1
  expect_equal NoRepair "$(value_or_absent "$uninstall_key" NoRepair)" 0x1
  expect_equal UninstallString "$(value_or_absent "$uninstall_key" UninstallString)" \
    '"C:\Program Files\Zof\Uninstall.exe"'
  [ -n "$(registry_value "$uninstall_key" Publisher)" ] || fail "the entry names no Publisher"
  local size
  size=$(value_or_absent "$uninstall_key" EstimatedSize)
  [[ $size =~ ^0x[0-9a-f]+$ ]] && [ $((size)) -ge $(($(stat -c %s "$saver") / 1024)) ] ||
    fail "EstimatedSize is $size, less than Zof.scr's size in KB"
  note "installed; $(screen_saver_state), EstimatedSize $size KB"

  uninstall_silently
  record_registry after-uninstall
  expect_removed
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" "$before"
  local file
  for file in "${settings_files[@]}"; do
    expect_equal "$file after a silent uninstall" "$(cat "$file" 2>/dev/null)" "[x]"
  done
}

# The installed saver as the Screen Saver Settings and the Start menu start it.
installed_saver_runs() {
  install_silently "$setup"
  [ -f "$installed" ] || {
    fail "nothing installed"
    return 0
  }

  "$wine" "$installed_windows_path" /c >/dev/null 2>&1 &
  local pid=$!
  dialog_shows_and_closes "Zof.scr /c"
  expect_ended "$pid" "Zof.scr /c" "its dialog closed"

  xdotool mousemove 500 400
  "$wine" "$installed_windows_path" /s >/dev/null 2>&1 &
  pid=$!
  if wait_for_window '^Zof$' 20000 &&
    wait_until 15000 screen_drawn "$work/full-screen.png"; then
    note "/s draws: mean brightness $(mean_of "$work/full-screen.png")"
  else
    fail "Zof.scr /s drew nothing within 35 s"
  fi
  xdotool key a
  expect_ended "$pid" "Zof.scr /s" "a key"

  # What the Start menu does with the shortcut: opening it must show the settings, with no
  # owner, which only a command line without /c gives. Windows would open a .scr with /S, which
  # this prefix's association shows only when the shell opens the file; Wine follows a shortcut
  # to a program without it, so the shortcut must name no .scr at all.
  local shortcut="$start_menu/$english_shortcut"
  if { strings -a "$shortcut"; strings -a -el "$shortcut"; } | grep -qi '\.scr'; then
    fail "the shortcut names a .scr, which Windows opens as '\"%1\" /S': $(strings -a -el "$shortcut" | tr '\n' ' ')"
  fi
  "$wine" start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$english_shortcut" \
    >/dev/null 2>&1
  if wait_for_window '^Screen saver$' 20000; then
    expect_equal "the command line that the shortcut starts" "$(zof_command_lines)" \
      "$settings_program_windows_path"
  fi
  dialog_shows_and_closes "the shortcut '$english_shortcut'"
  settle
}

uninstall_restores_the_previous_saver() {
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  set_desktop_value ScreenSaveActive 0
  local before
  before=$(screen_saver_state)
  record_registry previous-before-install
  install_silently "$setup"
  record_registry previous-after-install
  expect_equal "the screen saver after the install" "$(screen_saver_state)" \
    "SCRNSAVE.EXE=$installed_windows_path ScreenSaveActive=1"
  uninstall_silently
  record_registry previous-after-uninstall
  expect_removed
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" "$before"
}

uninstall_keeps_a_later_choice() {
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  install_silently "$setup"
  set_desktop_value SCRNSAVE.EXE 'C:\windows\system32\later.scr'
  uninstall_silently
  expect_removed
  expect_equal SCRNSAVE.EXE "$(value_or_absent "$desktop_key" SCRNSAVE.EXE)" 'C:\windows\system32\later.scr'
}

# Installing again, in the other language too, leaves one of everything, and the screen saver
# from before the first install is still the one that comes back.
install_twice() {
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  local before
  before=$(screen_saver_state)
  install_silently "$setup" ja_JP.UTF-8
  expect_installed "$version" "$japanese_shortcut"
  install_silently "$setup"
  expect_installed "$version" "$english_shortcut"
  uninstall_silently
  expect_removed
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" "$before"
}

install_over_an_older_version() {
  local older
  older=$("$wine" "$version_info" "$(winepath_of "$older_setup")" 2>&1 | tr -d '\r' |
    sed -n 's/^ProductVersion=//p')
  [ -n "$older" ] && [ "$older" != "$version" ] ||
    fail "the older setup program's version is '$older', not one before $version"
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  local before
  before=$(screen_saver_state)
  install_silently "$older_setup"
  expect_equal "DisplayVersion after the older install" "$(value_or_absent "$uninstall_key" DisplayVersion)" "$older"
  install_silently "$setup"
  expect_installed "$version" "$english_shortcut"
  uninstall_silently
  expect_removed
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" "$before"
}

# The older version installed, its Zof.scr made to differ from this one's by a byte at its end,
# which Windows ignores, so that a file left in place shows.
install_the_older_version() {
  install_silently "$older_setup"
  printf x >>"$installed"
  cp "$installed" "$work/older.scr"
}

# The installed saver running, as the Screen Saver Settings keep the chosen one running in their
# preview while they are open.
running_saver=
start_the_installed_saver() {
  "$wine" "$installed_windows_path" /c >/dev/null 2>&1 &
  running_saver=$!
  wait_for_window '^Screen saver$' 20000 || fail "the installed Zof.scr /c showed no dialog within 20 s"
}
close_the_installed_saver() {
  running "$running_saver" || {
    fail "the running Zof.scr ended during the upgrade"
    return 0
  }
  press Escape
  expect_ended "$running_saver" "the running Zof.scr" "Escape"
}

# The older file in use is moved aside, to go at the next restart, and the new one takes its
# place at once.
expect_replaced_in_use() {
  expect_installed "$version" "$english_shortcut"
  local pending
  pending=$(registry_value 'HKLM\System\CurrentControlSet\Control\Session Manager' PendingFileRenameOperations)
  [[ ${pending,,} == *'c:\windows\system32\'* ]] ||
    fail "no file of the system folder is to be deleted at the next restart: '$pending'"
}

upgrade_over_a_running_saver_silently() {
  install_the_older_version
  start_the_installed_saver || return 0
  install_silently "$setup"
  expect_replaced_in_use
  close_the_installed_saver
  uninstall_silently
  expect_removed
}

upgrade_over_a_running_saver_through_the_pages() {
  install_the_older_version
  start_the_installed_saver || return 0
  "$wine" "$setup" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_window '^Zof Setup$' 20000; then
    fail "no window titled 'Zof Setup' within 20 s"
    return 0
  fi
  press_enter_until_gone || fail "the setup program's window stays"
  expect_ended "$pid" "the setup program" "its window went"
  expect_replaced_in_use
  find_window '^Screen saver$' || fail "the running saver's dialog is gone"
  close_the_installed_saver
  uninstall_silently
  expect_removed
}

# A Zof.scr that another program holds open so that it can be neither replaced nor moved: the
# setup program fails with Windows' ERROR_SHARING_VIOLATION and changes nothing.
upgrade_that_cannot_replace_the_saver() {
  install_the_older_version
  local older held_by status=0
  older=$(value_or_absent "$uninstall_key" DisplayVersion)
  start_writing "$work/held.txt" "$wine" "$hold_file" "$installed_windows_path" 2>/dev/null
  held_by=$started_pid
  if ! wait_until 20000 grep -q held "$work/held.txt"; then
    fail "zof-hold-file did not hold Zof.scr within 20 s"
    kill "$held_by"
    return 0
  fi
  "$wine" "$setup" /S >/dev/null 2>&1 || status=$?
  expect_equal "the status of the setup program" "$status" 32
  cmp -s "$work/older.scr" "$installed" || fail "the held Zof.scr was changed"
  expect_equal "DisplayVersion after the failed upgrade" "$(value_or_absent "$uninstall_key" DisplayVersion)" "$older"
  kill "$held_by"
  wait "$held_by" 2>/dev/null
  settle
}

# The window that the setup program found last in `window` has opened another, a message box of
# the same title, whose id this leaves in `box`.
box=
has_box() {
  local found
  box=
  for found in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    [ "$found" != "$window" ] && box=$found && return 0
  done
  return 1
}
# Presses Enter on the pages until a message box titled as the pattern says comes up.
box_or_enter_pressed() {
  has_box "$1" && return 0
  press Return
  sleep 1
  return 1
}

# The text and icon of a message box's shot, between the caption and the button, in `body`: Wine
# draws the OK button with or without its default frame, as the keys last went, and on a loaded
# machine the box may hold still before its frame comes.
#   message_text <shot> <body>
message_text() {
  convert "$1" -gravity south -crop 100%x80%+0+0 +repage -gravity north -crop 100%x60%+0+0 \
    +repage "$2"
}

# The message of a Zof.scr in use, through the pages in Japanese, reads as the saver's own do:
# in a face that has its Japanese, its text alike under every system locale (the caption's font
# is Wine's). Wine's message font shows no Japanese outside ja_JP, so boxes would differ in
# hundreds of pixels. The setup program then ends with ERROR_SHARING_VIOLATION.
in_use_message_locales=("LANG=ja_JP.UTF-8" "LANG=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8"
  "LANG=zh_CN.UTF-8 LC_MESSAGES=ja_JP.UTF-8")
the_in_use_message_reads_under_any_locale() {
  install_silently "$setup"
  local held_by locale pid shot differing first=
  start_writing "$work/held.txt" "$wine" "$hold_file" "$installed_windows_path" 2>/dev/null
  held_by=$started_pid
  if ! wait_until 20000 grep -q held "$work/held.txt"; then
    fail "zof-hold-file did not hold Zof.scr within 20 s"
    kill "$held_by"
    return 0
  fi
  for locale in "${in_use_message_locales[@]}"; do
    # shellcheck disable=SC2086  # the locale is a list of assignments
    env $locale "$wine" "$setup" >/dev/null 2>&1 &
    pid=$!
    if ! wait_for_window '^Zof セットアップ$' 20000; then
      fail "no window titled 'Zof セットアップ' within 20 s under $locale"
      kill "$pid"
      continue
    fi
    if ! wait_until 30000 box_or_enter_pressed '^Zof セットアップ$'; then
      fail "no message box within 30 s of Install under $locale"
      kill "$pid"
      continue
    fi
    shot=$work/in-use-${#first}.png
    window=$box
    page_shot "" "$shot" || fail "the message under $locale was not drawn"
    message_text "$shot" "$shot.body.png"
    if [ -z "$first" ]; then
      first=$shot.body.png
      cp "$shot" "$output/setup-in-use-message.png"
    else
      differing=$(differing_pixels "$first" "$shot.body.png")
      note "$differing pixels of its text differ between the message under ${in_use_message_locales[0]} and $locale"
      [ "$differing" -lt 20 ] 2>/dev/null ||
        fail "the message under $locale differs from the one under ${in_use_message_locales[0]} in $differing pixels: its text does not read"
    fi
    press Return
    wait_until 10000 window_gone || fail "the message under $locale did not close on Enter"
    find_window '^Zof セットアップ *$'
    press_enter_until_gone || fail "the setup program's window stays after the message"
    if wait_for_exit "$pid" 10000; then
      expect_equal "the status of the setup program under $locale" "$exit_status" 32
    else
      fail "the setup program still runs under $locale after its window went"
    fi
  done
  kill "$held_by"
  wait "$held_by" 2>/dev/null
  settle
}

# Whether a setup program of this prefix is in its elevated part, as its command line tells.
system_part_running() {
  local process
  for process in $(pgrep -f -- ' /SYSTEM-PART '); do
    { tr '\0' '\n' <"/proc/$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# Two setup programs at once: silent ones, as a script may start them, take turns and both
# succeed, the second started while the first is in its elevated part; one with pages, started
# while another runs, says so and ends with ERROR_ALREADY_EXISTS, while a silent one waits for
# the one with pages to finish. Without the mutex, two silent ones started at the same moment
# ended with 32 in 6 pairs of 10; with it, one of two so started has been seen to end with 2,
# about one pair in fourteen under Wine, without starting its elevated part, which is not
# understood; so the rounds start the second a moment later.
two_setups_at_once() {
  local round first second status_first status_second
  for round in 1 2 3; do
    "$wine" "$setup" /S >/dev/null 2>&1 &
    first=$!
    wait_until 20000 eval 'system_part_running || ! running "$first"' ||
      fail "the first setup did not start its elevated part within 20 s, round $round"
    "$wine" "$setup" /S >/dev/null 2>&1 &
    second=$!
    status_first=0 status_second=0
    wait "$first" || status_first=$?
    wait "$second" || status_second=$?
    expect_equal "the statuses of two silent setups at once, round $round" \
      "$status_first $status_second" "0 0"
  done
  expect_installed "$version" "$english_shortcut"

  "$wine" "$setup" >/dev/null 2>&1 &
  local with_pages=$!
  if ! wait_for_window '^Zof Setup$' 20000; then
    fail "no window titled 'Zof Setup' within 20 s"
    kill "$with_pages"
    return 0
  fi
  page_shot "" "$work/first-setup.png" || fail "the first setup's page was not drawn"
  local pages_window=$window
  # NSIS unpacks into a folder of $TEMP that it names when it starts; two setups that start in
  # the same moment under Wine may take the same name, and one ends with 2 before its own code
  # runs. So the second one with pages starts once the silent one has its folder.
  local temp unpacked
  temp=$(windows_folder TEMP)
  unpacked=$(find "$temp" -maxdepth 1 -name 'ns*.tmp' 2>/dev/null | wc -l)
  "$wine" "$setup" /S >/dev/null 2>&1 &
  local silent=$!
  wait_until 20000 eval '[ "$(find "$temp" -maxdepth 1 -name "ns*.tmp" 2>/dev/null | wc -l)" -gt "$unpacked" ]' ||
    fail "the silent setup made no folder in $temp within 20 s"
  "$wine" "$setup" >/dev/null 2>&1 &
  local another=$!
  if wait_until 20000 has_box '^Zof Setup$'; then
    window=$box
    page_shot "" "$output/setup-another-running.png" || fail "the message of another setup was not drawn"
    press Return
    if wait_for_exit "$another" 10000; then
      expect_equal "the status of a setup with pages while another runs" "$exit_status" 183
    else
      fail "the second setup with pages still runs 10 s after its message was closed"
    fi
  else
    fail "a second setup with pages showed no message within 20 s while another ran"
    kill "$another"
  fi
  running "$silent" || fail "a silent setup ended while another setup was still on its first page"
  window=$pages_window
  press_enter_until_gone || fail "the first setup's window stays"
  expect_ended "$with_pages" "the first setup" "its window went"
  if wait_for_exit "$silent" 60000; then
    expect_equal "the status of the silent setup that waited" "$exit_status" 0
  else
    fail "the silent setup still runs 60 s after the first one ended"
  fi
  settle
  expect_installed "$version" "$english_shortcut"
}

# "Remove my settings" in a silent uninstall, /SETTINGS, run in place as _?= asks (see below):
# every settings file goes, or, when one cannot (the Windows directory's copy held open here),
# that one stays, the rest of Zof goes, and the uninstaller ends with 2, failed.
#   settings_removed_in_a_silent_uninstall <held: yes or no> <status>
settings_removed_in_a_silent_uninstall() {
  local held=$1 expected=$2 held_by= status=0 file
  install_silently "$setup"
  put_every_settings_file
  if [ "$held" = yes ]; then
    start_writing "$work/held.txt" "$wine" "$hold_file" 'C:\windows\KivScrSvr.ini' 2>/dev/null
    held_by=$started_pid
    wait_until 20000 grep -q held "$work/held.txt" || fail "zof-hold-file did not hold KivScrSvr.ini within 20 s"
  fi
  printf '%s\r\n' '"C:\Program Files\Zof\Uninstall.exe" /S /SETTINGS _?=C:\Program Files\Zof' \
    'exit /b %errorlevel%' >"$drive_c/uninstall-settings.bat"
  "$wine" cmd /c 'C:\uninstall-settings.bat' >/dev/null 2>&1 || status=$?
  expect_equal "the status of Uninstall.exe /S /SETTINGS, a settings file held: $held" "$status" "$expected"
  for file in "${settings_files[@]}"; do
    if [ "$held" = yes ] && [ "$file" = "$machine_settings" ]; then
      [ -e "$file" ] || fail "the held $file is gone"
    else
      [ ! -e "$file" ] || fail "$file is still there after Uninstall.exe /S /SETTINGS"
    fi
  done
  [ -n "$held_by" ] && kill "$held_by" && wait "$held_by" 2>/dev/null
  rm -rf "$uninstaller_folder"
  expect_removed
  settle
}

# The same through the uninstaller's Japanese page, "remove my settings" ticked: a message names
# the held file, its text alike under ja_JP and C, as the setup program's messages are (a line
# break in it once sent the box back to the system's font), and the page that follows is the
# one of an uninstall not completed.
settings_message_locales=("LANG=ja_JP.UTF-8" "LANG=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8")
a_settings_file_not_removed_through_the_page() {
  local held_by pid locale pages_window shot first= differing
  for locale in "${settings_message_locales[@]}"; do
    install_silently "$setup"
    put_every_settings_file
    start_writing "$work/held.txt" "$wine" "$hold_file" 'C:\windows\KivScrSvr.ini' 2>/dev/null
    held_by=$started_pid
    wait_until 20000 grep -q held "$work/held.txt" || fail "zof-hold-file did not hold KivScrSvr.ini within 20 s"
    # shellcheck disable=SC2086  # the locale is a list of assignments
    env $locale "$wine" "$uninstaller_folder/Uninstall.exe" >/dev/null 2>&1 &
    pid=$!
    if ! wait_for_window '^Zof アンインストール *$' 20000; then
      fail "no window titled 'Zof アンインストール' within 20 s under $locale"
      kill "$held_by"
      continue
    fi
    page_shot "" "$work/uninstall-held.png" || fail "the uninstaller's page was not drawn"
    press Down space
    page_shot "$work/uninstall-held.png" "$work/uninstall-held-ticked.png" ||
      fail "Down and Space changed nothing on the uninstaller's page"
    pages_window=$window
    if wait_until 30000 box_or_enter_pressed '^Zof アンインストール *$'; then
      window=$box
      shot=$work/settings-message-${#first}.png
      page_shot "" "$shot" || fail "the message under $locale was not drawn"
      message_text "$shot" "$shot.body.png"
      if [ -z "$first" ]; then
        first=$shot.body.png
        cp "$shot" "$output/uninstall-settings-not-removed.png"
      else
        differing=$(differing_pixels "$first" "$shot.body.png")
        note "$differing pixels of its text differ between the message under ${settings_message_locales[0]} and $locale"
        [ "$differing" -lt 20 ] 2>/dev/null ||
          fail "the message under $locale differs from the one under ${settings_message_locales[0]} in $differing pixels: its text does not read"
      fi
      press Return
      window=$pages_window
      page_shot "" "$output/uninstall-not-completed.png" || fail "the page after the message was not drawn"
      press_enter_until_gone || fail "the uninstaller's window stays"
    else
      fail "no message within 30 s of Uninstall with KivScrSvr.ini held in the Windows directory"
    fi
    kill "$held_by"
    wait "$held_by" 2>/dev/null
    settle
    [ -e "$machine_settings" ] || fail "the held $machine_settings is gone"
    rm -rf "$uninstaller_folder"
    expect_removed
  done
}

# The uninstaller run in place, as _?= asks, is done when it returns, but for its own file. NSIS takes _?= only
# without quotes, which Wine would put around an argument with a space, so the command line is
# a batch file's, as a user would type it.
silent_uninstall_in_place_is_done_on_return() {
  install_silently "$setup"
  local status=0
  printf '%s\r\n' '"C:\Program Files\Zof\Uninstall.exe" /S _?=C:\Program Files\Zof' \
    'exit /b %errorlevel%' >"$drive_c/uninstall-in-place.bat"
  "$wine" cmd /c 'C:\uninstall-in-place.bat' >/dev/null 2>&1 || status=$?
  expect_equal "the status of Uninstall.exe /S _?=..." "$status" 0
  # The uninstaller that runs in place holds its own file, which goes at the next restart.
  local pending
  pending=$(registry_value 'HKLM\System\CurrentControlSet\Control\Session Manager' PendingFileRenameOperations)
  [[ ${pending,,} == *'c:\program files\zof\uninstall.exe'* ]] ||
    fail "Uninstall.exe is not to be deleted at the next restart: '$pending'"
  rm -rf "$uninstaller_folder"
  expect_removed
  settle
}

# Through the pages in Japanese, then the uninstaller's page with "remove my settings" ticked.
pages_in_japanese() {
  put_every_settings_file
  LANG=ja_JP.UTF-8 "$wine" "$setup" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_window '^Zof セットアップ$' 20000; then
    fail "no window titled 'Zof セットアップ' within 20 s"
    return 0
  fi
  page_shot "" "$output/setup-ja-welcome.png" || fail "the welcome page was not drawn"
  expect_captions_fit "the Japanese welcome page"
  press Return
  page_shot "$output/setup-ja-welcome.png" "$output/setup-ja-components.png" ||
    fail "Enter did not lead to another page"
  expect_captions_fit "the Japanese components page"
  press_enter_until_gone || fail "the setup program's window stays"
  expect_ended "$pid" "the setup program" "its window went"
  expect_installed "$version" "$japanese_shortcut"
  expect_equal SCRNSAVE.EXE "$(value_or_absent "$desktop_key" SCRNSAVE.EXE)" "$installed_windows_path"

  LANG=ja_JP.UTF-8 "$wine" "$uninstaller_folder/Uninstall.exe" >/dev/null 2>&1 &
  # NSIS's Japanese caption of the uninstaller ends in a space.
  if ! wait_for_window '^Zof アンインストール *$' 20000; then
    fail "no window titled 'Zof アンインストール' within 20 s"
    return 0
  fi
  page_shot "" "$work/uninstall-ja.png" || fail "the uninstaller's page was not drawn"
  expect_captions_fit "the uninstaller's Japanese page"
  # The second item of the list is "remove my settings".
  press Down space
  page_shot "$work/uninstall-ja.png" "$output/setup-ja-uninstall.png" ||
    fail "Down and Space changed nothing on the uninstaller's page"
  press_enter_until_gone || fail "the uninstaller's window stays"
  settle
  expect_removed
  local file
  for file in "${settings_files[@]}" "$(dirname "$user_settings")"; do
    [ ! -e "$file" ] || fail "$file is still there, though 'remove my settings' was ticked"
  done
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" \
    "SCRNSAVE.EXE=(absent) ScreenSaveActive=(absent)"
}

# Through the pages in English, declining to make Zof the screen saver.
pages_in_english() {
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  local before
  before=$(screen_saver_state)
  "$wine" "$setup" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_window '^Zof Setup$' 20000; then
    fail "no window titled 'Zof Setup' within 20 s"
    return 0
  fi
  page_shot "" "$output/setup-en-welcome.png" || fail "the welcome page was not drawn"
  expect_captions_fit "the English welcome page"
  press Return
  page_shot "$output/setup-en-welcome.png" "$output/setup-en-components.png" ||
    fail "Enter did not lead to another page"
  expect_captions_fit "the English components page"
  # The second item of the list is "Use Zof as my screen saver", ticked until now.
  press Down space
  page_shot "$output/setup-en-components.png" "$work/components-en-declined.png" ||
    fail "Down and Space changed nothing on the components page"
  press_enter_until_gone || fail "the setup program's window stays"
  expect_ended "$pid" "the setup program" "its window went"
  expect_installed "$version" "$english_shortcut"
  expect_equal "the screen saver after declining Zof" "$(screen_saver_state)" "$before"
  uninstall_silently
  expect_removed
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" "$before"
}

run_setup_case "the version resources of Zof.scr and zof-render.exe" version_resources
run_setup_case "the programs print the version" programs_print_the_version
run_setup_case "the release archive" release_archive
run_setup_case "silent install and uninstall, no screen saver before" silent_install_and_uninstall
run_setup_case "the installed saver runs" installed_saver_runs
run_setup_case "uninstall restores the previous screen saver" uninstall_restores_the_previous_saver
run_setup_case "uninstall keeps a screen saver chosen after Zof" uninstall_keeps_a_later_choice
run_setup_case "install twice" install_twice
run_setup_case "install over an older version" install_over_an_older_version
run_setup_case "upgrade over a running saver, silent" upgrade_over_a_running_saver_silently
run_setup_case "upgrade over a running saver, through the pages" upgrade_over_a_running_saver_through_the_pages
run_setup_case "upgrade that cannot replace the saver" upgrade_that_cannot_replace_the_saver
run_setup_case "silent uninstall in place is done when it returns" silent_uninstall_in_place_is_done_on_return
run_setup_case "the pages in Japanese, and removing the settings" pages_in_japanese
run_setup_case "the message of a Zof.scr in use reads under any locale" the_in_use_message_reads_under_any_locale
run_setup_case "two setups at once" two_setups_at_once
run_named_case "a silent uninstall removing the settings" without_zof settings_removed_in_a_silent_uninstall no 0
run_named_case "a silent uninstall that cannot remove a settings file" without_zof settings_removed_in_a_silent_uninstall yes 2
run_setup_case "a settings file not removed, through the uninstaller's page" a_settings_file_not_removed_through_the_page
run_setup_case "the pages in English, Zof not made the screen saver" pages_in_english
[ "$failures" -eq 0 ] || echo "screenshots of the failures in $failure_dir" >&2
finish_cases
