#!/usr/bin/env bash
# Zof as Windows users get it, under Wine on a virtual X screen in a fresh prefix: the version
# resource of Zof.scr, the release archive, the setup program run silently and through its pages
# in Japanese and English, the installed saver, and the uninstaller putting back the screen saver
# of before. Each case starts with Zof not installed and is one function; every wait has a
# deadline, and a failure says what was seen and keeps a screenshot.
#   setup-under-wine.sh <version> <Zof.scr> <Zof-Setup.exe> <older Zof-Setup.exe> <archive.zip>
#                       <zof-version-info.exe> <zof-render.exe> <zof> <zof-render> <output folder>
# The output folder receives the pages' screenshots (setup-*.png), the registry as
# `wine reg query` printed it around two installs (registry-*.txt), and failures/<case>.png.
set -uo pipefail
# shellcheck source=wine-setup.sh
. "$(dirname "$0")/wine-setup.sh"

[ $# -eq 10 ] || fail_setup "usage: setup-under-wine.sh <version> <Zof.scr> <Zof-Setup.exe>" \
  "<older Zof-Setup.exe> <archive.zip> <zof-version-info.exe> <zof-render.exe> <zof> <zof-render>" \
  "<output folder>"

# Outside the virtual X server: check the files and tools, then run this script again inside one.
if [ -z "${ZOF_WINE_INSIDE_XVFB:-}" ]; then
  for file in "$2" "$6" "$7"; do
    [ -f "$file" ] || fail_setup "no $file: build the Windows target first (./dev build)"
  done
  for file in "$3" "$4" "$5"; do
    [ -f "$file" ] || fail_setup "no $file: make the packages first (./dev package)"
  done
  [ -x "$8" ] && [ -x "$9" ] || fail_setup "no $8 or $9: build the Linux target first (./dev build)"
  require_wine_and "xvfb xauth xdotool x11-utils imagemagick coreutils cmake" \
    xvfb-run Xvfb xauth xdotool xwininfo import convert compare timeout cmp cmake
  export ZOF_WINE_INSIDE_XVFB=1
  exec timeout --kill-after=10 540 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
version=$1
saver=$(absolute "$2")
setup=$(absolute "$3")
older_setup=$(absolute "$4")
archive=$(absolute "$5")
version_info=$(absolute "$6")
windows_render=$(absolute "$7")
zof=$8
render=$9
mkdir -p "${10}/failures"
output=$(cd "${10}" && pwd)
failure_dir=$output/failures
rm -f "$output"/*.png "$output"/*.txt "$failure_dir"/*.png

start_fresh_prefix zof-wine-setup
# Shortcuts would otherwise become menu entries in the home folder of whoever runs the tests.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
# English unless a case asks for Japanese; the dialog's Japanese is not what is tested here.
export LANG=C.UTF-8
# Xvfb runs no window manager, and Wine waits for one on every window it hides.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
  fail_setup "cannot make Wine's windows unmanaged"

drive_c=$WINEPREFIX/drive_c
installed=$drive_c/windows/system32/Zof.scr
installed_windows_path='C:\windows\system32\Zof.scr'
uninstaller_folder="$drive_c/Program Files/Zof"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
settings_file=$drive_c/windows/KivScrSvr.ini
desktop_key='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zof'
japanese_shortcut='Zof の設定.lnk'
english_shortcut='Zof settings.lnk'
other_saver='C:\windows\system32\other.scr'

failures=0
current_case=setup
fail() {
  failures=$((failures + 1))
  local shot
  shot=$failure_dir/$(tr -c 'A-Za-z0-9-' '-' <<<"$current_case" | sed 's/-*$//').png
  import -window root "$shot" 2>/dev/null
  echo "FAIL [$current_case]: $*" >&2
  echo "  screenshot: $shot" >&2
}
note() { echo "[$current_case] $*"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs the command every 100 ms until it succeeds or `seconds` have passed.
within() {
  local seconds=$1
  shift
  local until=$(($(now_ms) + seconds * 1000))
  until "$@"; do
    [ "$(now_ms)" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# Waits until every program in the prefix has ended, the uninstaller's copy of itself in %TEMP%
# included: then Wine's server ends too.
settle() {
  timeout 60 "$wineserver" -w || fail "programs under Wine were still running after 60 s"
}

# The data of a registry value as `wine reg query` prints it; false when the value is absent.
registry_value() {
  local printed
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

# The Zof entries under Apps, each with its DisplayName line.
uninstall_entries() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -c '^    DisplayName    REG_SZ    Zof$'
}
saver_files() { find "$drive_c" -iname 'zof*.scr' | wc -l; }
shortcuts() { find "$start_menu" -maxdepth 1 -iname 'zof*.lnk' -printf '%f\n' | sort; }

# Installs silently and waits for it; the exit status goes to $status.
install_silently() {
  local program=$1 language=${2:-$LANG}
  LANG=$language "$wine" "$program" /S >/dev/null 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "$(basename "$program") /S ended with status $status, not 0"
}

# Runs what Apps runs for a silent uninstall: the entry's QuietUninstallString. The uninstaller
# hands over to a copy of itself and returns at once, so this waits for Wine to settle.
uninstall_silently() {
  local command path arguments
  command=$(registry_value "$uninstall_key" QuietUninstallString) || {
    fail "no QuietUninstallString in $uninstall_key"
    return 1
  }
  path=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$command")
  arguments=${command#\""$path"\"}
  [ -n "$path" ] && [ "$arguments" = " /S" ] || fail "QuietUninstallString is '$command', not '\"<path>\" /S'"
  # shellcheck disable=SC2086  # the arguments are a list of words
  "$wine" "$path" $arguments >/dev/null 2>&1
  status=$?
  settle
  [ "$status" -eq 0 ] || fail "'$command' ended with status $status, not 0"
}

# Every case starts without Zof and without a screen saver; what a failed case left behind goes.
started_at=$(now_ms)
start_case() {
  current_case=$1
  note "starting $(( ($(now_ms) - started_at) / 1000 )) s into the run"
  "$wineserver" -k >/dev/null 2>&1
  if [ -f "$uninstaller_folder/Uninstall.exe" ]; then
    "$wine" "$uninstaller_folder/Uninstall.exe" /S >/dev/null 2>&1
    settle
  fi
  rm -rf "$installed" "$uninstaller_folder" "$settings_file"
  find "$start_menu" -maxdepth 1 -iname 'zof*.lnk' -delete
  "$wine" reg delete "$uninstall_key" /f >/dev/null 2>&1
  "$wine" reg delete 'HKCU\Software\Zof' /f >/dev/null 2>&1
  delete_desktop_value SCRNSAVE.EXE
  delete_desktop_value ScreenSaveActive
}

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

# The first window whose title matches the pattern, in $window.
find_window() {
  window=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
wait_for_window() { within "$2" find_window "$1"; }
# Whether the window found last is off the screen: hidden, or destroyed with its program.
window_gone() { ! xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }

not_running() { ! kill -0 "$1" 2>/dev/null; }
# Waits at most `seconds` for the process to end, and puts its status in $status; false when it
# is still running.
ended() {
  local pid=$1 seconds=$2
  within "$seconds" not_running "$pid" || return 1
  wait "$pid"
  status=$?
}

# Waits until the window shows something other than `previous` and holds still, and keeps that
# as `shot`: a page of the setup program once it is drawn.
page_shot() {
  local previous=$1 shot=$2 until=$(($(now_ms) + 20000))
  while [ "$(now_ms)" -lt "$until" ]; do
    import -window "$window" "$shot.a.png" 2>/dev/null
    sleep 0.3
    import -window "$window" "$shot.b.png" 2>/dev/null
    if [ -s "$shot.b.png" ] && [ "$(differing_pixels "$shot.a.png" "$shot.b.png")" = 0 ] &&
      { [ -z "$previous" ] || [ "$(differing_pixels "$previous" "$shot.b.png")" != 0 ]; }; then
      mv "$shot.b.png" "$shot"
      rm -f "$shot.a.png"
      return 0
    fi
  done
  rm -f "$shot.a.png" "$shot.b.png"
  return 1
}

press() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --delay 100 "$@"
}

# Presses Enter on the setup program's window until it is gone: Install, then Finish or Close,
# whichever page is showing once the work is done. The window is the same on every page.
press_enter_until_gone() {
  local until=$(($(now_ms) + 30000))
  while ! window_gone; do
    [ "$(now_ms)" -lt "$until" ] || return 1
    press Return
    sleep 1
  done
}

# Waits for the dialog of Zof.scr /c, then closes it with Escape as a user would.
dialog_shows_and_closes() {
  local how=$1
  if ! wait_for_window '^Screen saver$' 20; then
    fail "$how showed no window titled 'Screen saver' within 20 s"
    return 1
  fi
  # The controls are drawn after the window appears, and keys before that go nowhere.
  page_shot "" "$work/dialog.png" || fail "the dialog of $how was not drawn within 20 s"
  not_black "$work/dialog.png" || fail "the dialog of $how is up but black"
  press Escape
  within 10 window_gone || fail "the dialog of $how did not close on Escape"
  note "$how shows the dialog"
}

# --- Cases.

case_version_resource() {
  start_case "the version resource of Zof.scr"
  local printed
  if ! printed=$("$wine" "$version_info" "$(winepath_of "$saver")" 2>&1 | tr -d '\r'); then
    fail "zof-version-info found no version resource: $printed"
    return
  fi
  printf '%s\n' "$printed" >"$output/version-resource.txt"
  note "$(tr '\n' ';' <<<"$printed")"
  local line
  for line in "FixedFileVersion=$version.0" "FixedProductVersion=$version.0" "FixedFileType=1" \
    "FileVersion=$version" "ProductVersion=$version" "FileDescription=Zof" "ProductName=Zof" \
    "OriginalFilename=Zof.scr"; do
    grep -qxF "$line" <<<"$printed" || fail "the version resource lacks $line"
  done
  grep -qx 'LegalCopyright=© [0-9]\{4\} .*' <<<"$printed" ||
    fail "the version resource has no copyright line of the form '© <year> <holder>'"
  printed=$("$wine" "$version_info" "$(winepath_of "$setup")" 2>&1 | tr -d '\r')
  grep -qxF "ProductVersion=$version" <<<"$printed" ||
    fail "the setup program's version resource lacks ProductVersion=$version: $printed"
}

case_programs_print_the_version() {
  start_case "the programs print the version"
  local program name command printed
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

case_release_archive() {
  start_case "the release archive"
  local folder=$work/archive
  mkdir -p "$folder"
  if ! (cd "$folder" && cmake -E tar xf "$archive"); then
    fail "cmake -E tar cannot extract $archive"
    return
  fi
  expect_equal "the files in the archive" "$(cd "$folder" && find . -type f | sort | tr '\n' ' ')" \
    "./Install.txt ./Zof.scr "
  cmp -s "$saver" "$folder/Zof.scr" || fail "the archive's Zof.scr differs from $saver"
  grep -qF 'C:\Windows\System32' "$folder/Install.txt" ||
    fail "Install.txt does not say where Zof.scr goes"
  grep -qF "Zof $version" "$folder/Install.txt" || fail "Install.txt does not name version $version"
}

# A silent install on a system without a screen saver, the saver it installed, and the silent
# uninstall that brings back no screen saver and keeps the settings. The registry is kept for
# the record.
case_silent_install_and_uninstall() {
  start_case "silent install and uninstall, no screen saver before"
  local before
  before=$(screen_saver_state)
  record_registry before-install
  echo "[x]" >"$settings_file"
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
  expect_equal "KivScrSvr.ini after a silent uninstall" "$(cat "$settings_file" 2>/dev/null)" "[x]"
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

# The installed saver as the Screen Saver Settings and the Start menu start it.
case_installed_saver_runs() {
  start_case "the installed saver runs"
  install_silently "$setup"
  [ -f "$installed" ] || { fail "nothing installed"; return; }

  "$wine" "$installed_windows_path" /c >/dev/null 2>&1 &
  local pid=$!
  dialog_shows_and_closes "Zof.scr /c"
  if ended "$pid" 10; then
    expect_equal "the status of Zof.scr /c" "$status" 0
  else
    fail "Zof.scr /c still runs 10 s after its dialog closed"
  fi

  xdotool mousemove 500 400
  "$wine" "$installed_windows_path" /s >/dev/null 2>&1 &
  pid=$!
  if wait_for_window '^Zof$' 20 &&
    within 15 screen_drawn "$work/full-screen.png"; then
    note "/s draws: mean brightness $(mean_of "$work/full-screen.png")"
  else
    fail "Zof.scr /s drew nothing within 35 s"
  fi
  xdotool key a
  if ended "$pid" 10; then
    expect_equal "the status of Zof.scr /s" "$status" 0
  else
    fail "Zof.scr /s still runs 10 s after a key"
  fi

  # What the Start menu does with the shortcut: opening it must show the settings.
  "$wine" start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$english_shortcut" \
    >/dev/null 2>&1
  dialog_shows_and_closes "the shortcut '$english_shortcut'"
  settle
}

case_uninstall_restores_the_previous_saver() {
  start_case "uninstall restores the previous screen saver"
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

case_uninstall_keeps_a_later_choice() {
  start_case "uninstall keeps a screen saver chosen after Zof"
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  install_silently "$setup"
  set_desktop_value SCRNSAVE.EXE 'C:\windows\system32\later.scr'
  uninstall_silently
  expect_removed
  expect_equal SCRNSAVE.EXE "$(value_or_absent "$desktop_key" SCRNSAVE.EXE)" 'C:\windows\system32\later.scr'
}

# Installing again, in the other language too, leaves one of everything, and the screen saver
# from before the first install is still the one that comes back.
case_install_twice() {
  start_case "install twice"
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

case_install_over_an_older_version() {
  start_case "install over an older version"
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

# Through the pages in Japanese, then the uninstaller's page with "remove my settings" ticked.
case_pages_in_japanese() {
  start_case "the pages in Japanese, and removing the settings"
  echo "[x]" >"$settings_file"
  LANG=ja_JP.UTF-8 "$wine" "$setup" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_window '^Zof セットアップ$' 20; then
    fail "no window titled 'Zof セットアップ' within 20 s"
    return
  fi
  page_shot "" "$output/setup-ja-welcome.png" || fail "the welcome page was not drawn"
  press Return
  page_shot "$output/setup-ja-welcome.png" "$output/setup-ja-components.png" ||
    fail "Enter did not lead to another page"
  press_enter_until_gone || fail "the setup program's window stays"
  if ended "$pid" 10; then
    expect_equal "the setup program's status" "$status" 0
  else
    fail "the setup program still runs 10 s after its window went"
  fi
  expect_installed "$version" "$japanese_shortcut"
  expect_equal SCRNSAVE.EXE "$(value_or_absent "$desktop_key" SCRNSAVE.EXE)" "$installed_windows_path"

  LANG=ja_JP.UTF-8 "$wine" "$uninstaller_folder/Uninstall.exe" >/dev/null 2>&1 &
  # NSIS's Japanese caption of the uninstaller ends in a space.
  if ! wait_for_window '^Zof アンインストール *$' 20; then
    fail "no window titled 'Zof アンインストール' within 20 s"
    return
  fi
  page_shot "" "$work/uninstall-ja.png" || fail "the uninstaller's page was not drawn"
  # The second item of the list is "remove my settings".
  press Down space
  page_shot "$work/uninstall-ja.png" "$output/setup-ja-uninstall.png" ||
    fail "Down and Space changed nothing on the uninstaller's page"
  press_enter_until_gone || fail "the uninstaller's window stays"
  settle
  expect_removed
  [ ! -e "$settings_file" ] || fail "KivScrSvr.ini is still there, though 'remove my settings' was ticked"
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" \
    "SCRNSAVE.EXE=(absent) ScreenSaveActive=(absent)"
}

# Through the pages in English, declining to make Zof the screen saver.
case_pages_in_english() {
  start_case "the pages in English, Zof not made the screen saver"
  set_desktop_value SCRNSAVE.EXE "$other_saver"
  local before
  before=$(screen_saver_state)
  "$wine" "$setup" >/dev/null 2>&1 &
  local pid=$!
  if ! wait_for_window '^Zof Setup$' 20; then
    fail "no window titled 'Zof Setup' within 20 s"
    return
  fi
  page_shot "" "$output/setup-en-welcome.png" || fail "the welcome page was not drawn"
  press Return
  page_shot "$output/setup-en-welcome.png" "$output/setup-en-components.png" ||
    fail "Enter did not lead to another page"
  # The second item of the list is "Use Zof as my screen saver", ticked until now.
  press Down space
  page_shot "$output/setup-en-components.png" "$work/components-en-declined.png" ||
    fail "Down and Space changed nothing on the components page"
  press_enter_until_gone || fail "the setup program's window stays"
  if ended "$pid" 10; then
    expect_equal "the setup program's status" "$status" 0
  else
    fail "the setup program still runs 10 s after its window went"
  fi
  expect_installed "$version" "$english_shortcut"
  expect_equal "the screen saver after declining Zof" "$(screen_saver_state)" "$before"
  uninstall_silently
  expect_removed
  expect_equal "the screen saver after the uninstall" "$(screen_saver_state)" "$before"
}

case_version_resource
case_programs_print_the_version
case_release_archive
case_silent_install_and_uninstall
case_installed_saver_runs
case_uninstall_restores_the_previous_saver
case_uninstall_keeps_a_later_choice
case_install_twice
case_install_over_an_older_version
case_pages_in_japanese
case_pages_in_english

if [ "$failures" -eq 0 ]; then
  echo "Zof's setup program under Wine: all cases passed"
else
  echo "Zof's setup program under Wine: $failures failures; screenshots in $failure_dir" >&2
fi
exit $((failures > 0))
