#!/usr/bin/env bash
# Zof.scr for a standard user of Windows, under Wine on a virtual X screen: the prefix belongs to
# an unprivileged user, and once the setup program has run its Windows directory is read-only,
# as C:\Windows is to such a user under UAC. The dialog saves into the user's own copy of the
# settings, wherever Zof.scr lies (installed by the setup program, or copied by hand into any
# folder), and the full-screen saver shows what it saved; what older savers left in the Windows
# directory, or UAC in the user's VirtualStore, reads as before, key by key beneath the user's
# own copy. As root, the script runs itself as the system user zofwine, made when missing.
#   standard-user-under-wine.sh <Zof.scr> <Zof-Setup.exe> <output folder>
# The output folder receives failures/<case>.png.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../lib/wine.sh
. "$here/../../lib/wine.sh"

[ $# -eq 3 ] || fail_setup "usage: standard-user-under-wine.sh <Zof.scr> <Zof-Setup.exe> <output folder>"
if [ "$(id -u)" -eq 0 ]; then
  [ -f "$1" ] || fail_setup "no saver at $1: build the Windows target first (./dev build)"
  [ -f "$2" ] || fail_setup "no setup program at $2: make the packages first (./dev package)"
  require_wine
  require_tools setpriv
  user=zofwine
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      fail_setup "cannot make the user $user"
  fi
  # The programs and scripts in a folder that the user may enter, since the build's folders may
  # be closed to others (as root's home is), and a home of the user's own for Wine.
  outer=$(mktemp -d "${TMPDIR:-/tmp}/zof-standard-user.XXXXXX") || fail_setup "cannot make a folder"
  at_exit 'rm -rf "$outer"'
  mkdir -p "$outer/tests/e2e/wine" "$outer/tests/lib" "$outer/home" "$outer/output"
  cp "$1" "$outer/Zof.scr" && cp "$2" "$outer/Zof-Setup.exe" && cp "$0" "$outer/tests/e2e/wine/" &&
    cp "$here/../../lib/"*.sh "$outer/tests/lib/" ||
    fail_setup "cannot copy the programs for the user $user into $outer"
  chmod -R a+rX "$outer" && chown "$user:" "$outer/home" "$outer/output"
  status=0
  setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
    env -i PATH="$PATH" HOME="$outer/home" USER="$user" LOGNAME="$user" TMPDIR="$outer/home" \
    "$BASH" "$outer/tests/e2e/wine/$(basename "$0")" "$outer/Zof.scr" "$outer/Zof-Setup.exe" \
    "$outer/output" || status=$?
  mkdir -p "$3" && cp -r "$outer/output/." "$3/"
  exit "$status"
fi
if ! inside_xvfb; then
  [ -f "$1" ] || fail_setup "no saver at $1: build the Windows target first (./dev build)"
  [ -f "$2" ] || fail_setup "no setup program at $2: make the packages first (./dev package)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth xdotool xwininfo import convert timeout
rerun_under_xvfb --seconds 300 1024x768 -- "$@"

saver=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
setup=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
mkdir -p "$3/failures"
failure_dir=$(cd "$3" && pwd)/failures
rm -f "$failure_dir"/*.png

make_work_folder zof-standard-user
# English: the dialog's texts must read under any locale, and the keys below do not depend on them.
export LANG=C.UTF-8
fresh_wine_prefix
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

status=0
"$wine" "$setup" /S >/dev/null 2>&1 || status=$?
"$wineserver" -w
[ "$status" -eq 0 ] || fail_setup "the setup program /S ended with status $status"
windows=$WINEPREFIX/drive_c/windows
installed='C:\windows\system32\Zof.scr'
[ -f "$windows/system32/Zof.scr" ] || fail_setup "the setup program installed no Zof.scr"
user_copy=$(windows_folder APPDATA)/Zof/KivScrSvr.ini
local_folder=$(windows_folder LOCALAPPDATA)
[ "$user_copy" != /Zof/KivScrSvr.ini ] && [ -n "$local_folder" ] ||
  fail_setup "Wine names no APPDATA or LOCALAPPDATA folder"
virtual_store_copy=$local_folder/VirtualStore/windows/KivScrSvr.ini
machine_copy=$windows/KivScrSvr.ini
# Zof.scr from the release archive, copied by hand into a folder of the user's.
downloads=$(windows_folder USERPROFILE)/Downloads
mkdir -p "$downloads" && cp "$saver" "$downloads/Zof.scr" || fail_setup "cannot copy Zof.scr into $downloads"
copied_by_hand=$("$wine" winepath -w "$downloads/Zof.scr" 2>/dev/null | tr -d '\r')
# A standard user may not write the Windows directory; the prefix goes at exit, with it.
chmod 555 "$windows"
at_exit 'chmod 755 "$windows"'

# Writes the Windows directory's copy as an administrator of long ago would have.
#   put_machine_copy <text>
put_machine_copy() {
  chmod 755 "$windows"
  printf '%b' "$1" >"$machine_copy"
  chmod 555 "$windows"
}
#   put_copy <file> <text>
put_copy() { mkdir -p "$(dirname "$1")" && printf '%b' "$2" >"$1"; }
without_settings() {
  rm -f "$user_copy" "$virtual_store_copy"
  chmod 755 "$windows" && rm -f "$machine_copy" && chmod 555 "$windows"
}

# The background on the screen, from two places where the three differ: the shore's land, the
# black of space and the earth's ground.
pixel_at() { convert "$1" -format "%[pixel:p{$2}]" info: 2>/dev/null; }
scene_of() {
  local low_left low_middle
  low_left=$(pixel_at "$1" 10,758)
  low_middle=$(pixel_at "$1" 500,740)
  [ "$low_left" = "$low_middle" ] || return 0
  case $low_left in
    'srgb(60,70,50)') echo shore ;;
    'srgb(0,0,0)') echo space ;;
    'srgb(60,0,0)') echo earth ;;
  esac
}
# The chick or a star may stand on a place for a moment, so the screen is looked at until it
# shows the scene or the patience runs out.
seen_scene=
shows_scene() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  seen_scene=$(scene_of "$work/screen.png")
  [ "$seen_scene" = "$1" ]
}

# Starts the full-screen saver and checks the background it shows, then closes it with a key.
#   full_screen_shows <program> <scene>
full_screen_shows() {
  local pid
  xdotool mousemove 500 400
  "$wine" "$1" /s >/dev/null 2>&1 &
  pid=$!
  if wait_until "$patience_ms" shows_scene "$2"; then
    note "the full-screen saver shows $2"
  else
    fail "the full-screen saver shows '${seen_scene:-nothing known}', not $2, after $patience_text"
  fi
  xdotool key a
  if wait_for_exit "$pid" 10000; then
    [ "$exit_status" -eq 0 ] || fail "the full-screen saver ended with status $exit_status"
  else
    kill "$pid" 2>/dev/null
    fail "the full-screen saver still runs 10 s after a key"
  fi
}

has_error_message() { xdotool search --name '^Error$' >/dev/null 2>&1; }

# In the dialog: no lines, no circles, and the background two buttons left of "random", which
# is space; then OK. The first field starts selected, Tab selects the next, and the arrows move
# the choice within the group of background buttons.
keys_for_space='0 Tab Tab 0 Tab Left Left Return'
# Saves through the dialog of the program as a standard user would, then shows what it saved.
#   saved_and_shown <program>
saved_and_shown() {
  local program=$1 pid dialog
  "$wine" "$program" >/dev/null 2>&1 &
  pid=$!
  if ! wait_until "$patience_ms" eval 'dialog=$(xdotool search --name "^Screen saver$" 2>/dev/null | head -n 1); [ -n "$dialog" ]'; then
    fail "no window titled 'Screen saver' within $patience_text"
    kill "$pid" 2>/dev/null
    return 0
  fi
  sleep 0.5  # the controls are drawn after the window appears
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  # shellcheck disable=SC2086  # the keys are a list of words
  xdotool key --delay 100 $keys_for_space
  if wait_for_exit "$pid" 10000; then
    [ "$exit_status" -eq 0 ] || fail "the dialog ended with status $exit_status"
  else
    has_error_message && fail "OK brought up the message box 'Error': the settings were not saved"
    kill "$pid" 2>/dev/null
    fail "the dialog is still open 10 s after OK"
    return 0
  fi
  local saved
  saved=$(tr -d '\r' <"$user_copy" 2>/dev/null | tr '\n' ' ')
  [ "$saved" = "[KivScrnSvr] LineNum=0 LineDist=10 CircleNum=0 BackType=2 StarSpeed=2 StarNum=10 FireSpeed=2 GStarSpeed=2 GStarNum=10 " ] ||
    fail "the user's copy holds '$saved', not the nine keys with no lines, no circles and space"
  [ ! -e "$machine_copy" ] || fail "the dialog wrote the Windows directory's KivScrSvr.ini"
  full_screen_shows "$installed" space
}

saving_after_the_setup_program() { without_settings && saved_and_shown "$installed"; }
saving_from_a_folder_of_the_users() { without_settings && saved_and_shown "$copied_by_hand"; }

# What older savers left, read by the installed saver. Each copy's BackType is 1 (shore), 2
# (space) or 3 (earth), or missing; the newest copy that holds the key wins.
reading_cases=(
  # name                                         | Windows directory | VirtualStore | user's own | shows
  "the Windows directory's file alone|2|||space"
  "the VirtualStore copy alone||2||space"
  "the VirtualStore copy over the Windows directory's|1|2||space"
  "the user's own copy over both|1|2|3|earth"
  "a key that the user's copy lacks, from the VirtualStore copy|1|2|-|space"
)
#   settings_read_as <Windows directory> <VirtualStore> <user's own> <scene>
settings_read_as() {
  local copy value
  without_settings
  for copy in "machine|$1" "virtual|$2" "user|$3"; do
    value=${copy#*|}
    [ -n "$value" ] || continue
    local text='[KivScrnSvr]\r\nLineNum=0\r\nCircleNum=0\r\n'
    [ "$value" = - ] || text+="BackType=$value\\r\\n"
    case ${copy%%|*} in
      machine) put_machine_copy "$text" ;;
      virtual) put_copy "$virtual_store_copy" "$text" ;;
      user) put_copy "$user_copy" "$text" ;;
    esac
  done
  full_screen_shows "$installed" "$4"
}

run_case saving_after_the_setup_program
run_named_case "saving from a folder of the user's (Zof.scr copied by hand)" saving_from_a_folder_of_the_users
for entry in "${reading_cases[@]}"; do
  IFS='|' read -r name machine virtual own scene <<<"$entry"
  run_named_case "reading $name" settings_read_as "$machine" "$virtual" "$own" "$scene"
done
[ "$failures" -eq 0 ] || echo "screenshots of the failures in $failure_dir" >&2
finish_cases
