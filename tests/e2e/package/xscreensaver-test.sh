#!/usr/bin/env bash
# The installed zof under Debian's xscreensaver daemon, as a user with a fresh home runs it:
# ~/.xscreensaver names the installed hack, xscreensaver-command -activate starts it in
# xscreensaver's own window, where its frames show, and -deactivate ends it at once, leaving no
# process and no shared memory behind. The hack's line may carry setting options, which show
# over the user's KivScrSvr.ini, or, as xscreensaver's entry writes it, --no-settings-file, after
# which only the line and the defaults count. xscreensaver runs no hack for root, so as root the test runs
# everything as the system user zoftest, which it makes when it is missing.
#   xscreensaver-test.sh FOLDER [SCREENSHOTS]
# FOLDER holds the package (make-package.sh); a screenshot of the saver under the daemon for
# each of the hack's lines is kept in SCREENSHOTS.
set -uo pipefail
# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"

if [ "${1:-}" != --inside ]; then
  folder=$1
  kept=${2:-}
  require_tools xscreensaver xscreensaver-command xvfb-run Xvfb xauth xwininfo import convert \
    compare ipcs dpkg-deb setpriv timeout cmp od
  package=$(ls "$folder"/zof_*.deb 2>/dev/null | head -n 1)
  [ -n "$package" ] || fail_setup "no package in $folder; make-package.sh makes it"
  # Everything the user runs or reads lies in one folder that every user may enter: the
  # unpacked package, and this script beside the test library, as they lie in the tree.
  outer=$(mktemp -d "${TMPDIR:-/tmp}/zof-xscreensaver.XXXXXX") || fail_setup "cannot make a scratch folder"
  chmod 755 "$outer"
  at_exit 'rm -rf "$outer"'
  dpkg-deb -x "$package" "$outer/root" || fail_setup "dpkg-deb cannot unpack $package"
  mkdir -p "$outer/tests/e2e/package" "$outer/tests/lib" "$outer/home"
  cp "$0" "$outer/tests/e2e/package/xscreensaver-test.sh"
  cp "$(dirname "$0")/../../lib/common.sh" "$(dirname "$0")/../../lib/xvfb.sh" "$outer/tests/lib/"
  chmod -R a+rX "$outer/root" "$outer/tests"
  run_as=()
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    user=zoftest
    if ! id zoftest >/dev/null 2>&1; then
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin zoftest ||
        fail_setup "cannot make the user zoftest"
    fi
    chown zoftest: "$outer/home"
    run_as=(setpriv --reuid=zoftest --regid=zoftest --init-groups)
  fi
  status=0
  "${run_as[@]}" env -i HOME="$outer/home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 TMPDIR=/tmp \
    timeout --kill-after=10 150 xvfb-run -a -s "-screen 0 1024x768x24 -wr -noreset" \
    bash "$outer/tests/e2e/package/xscreensaver-test.sh" --inside "$outer" || status=$?
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] ||
    echo "$script_name: did not finish within 150 s inside Xvfb" >&2
  if [ -n "$kept" ] && compgen -G "$outer/home/saver-*.png" >/dev/null; then
    mkdir -p "$kept"
    cp "$outer"/home/saver-*.png "$kept/"
    echo "the saver under xscreensaver: $(cd "$kept" && ls -d "$PWD"/saver-*.png | tr '\n' ' ')"
  fi
  if [ "$status" -ne 0 ] && [ -d "$outer/home/run" ]; then
    mkdir -p "${kept:-$folder}/failed"
    cp -r "$outer/home/run/." "${kept:-$folder}/failed/"
    echo "logs and screenshots of the failure in ${kept:-$folder}/failed" >&2
  fi
  exit "$status"
fi

# From here on: the unprivileged user, on the X server. The outer run removes the home, and
# keeps its logs and screenshots when a case failed.
outer=$2
root=$outer/root
installed=$root/usr/bin/zof
work=$HOME/run
mkdir -p "$work"

[ "$(id -u)" -ne 0 ] || fail_setup "the user is root, for whom xscreensaver runs no display mode"

# The processes of the installed zof, found by their program, so that no other zof counts.
zof_pids() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$installed" ] && echo "${process#/proc/}"
  done
}
has_zof() { [ -n "$(zof_pids)" ]; }
# xscreensaver-gfx ends without waiting for its hack, which then waits for whoever adopts it to
# collect its exit code: a process that has exited but is not yet collected has ended.
alive() { [ -e "/proc/$1" ] && ! awk '{ exit !($3 == "Z") }' "/proc/$1/stat" 2>/dev/null; }
has_no_zof() { [ -z "$(zof_pids)" ]; }

screen_mean() { convert "$1" -format '%[fx:mean]' info: 2>/dev/null; }
# Neither xscreensaver's black nor the white root: the saver's picture, drawn.
screen_drawn() { awk -v m="$(screen_mean "$1")" 'BEGIN { exit !(m != "" && m > 0.05 && m < 0.9) }'; }

# The share of a region's pixels that have exactly one colour.
share_of() {
  convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:mean]' info: 2>/dev/null
}
# The earth: the sky's dark blue over the ground's dark red-brown, split at the middle row, with
# room for the stars, the circles, the chick and the wall.
is_earth() {
  awk -v sky="$(share_of "$1" 1024x374+0+0 'rgb(0,30,80)')" \
    -v ground="$(share_of "$1" 1024x368+0+400 'rgb(60,0,0)')" \
    'BEGIN { exit !(sky > 0.9 && ground > 0.6) }'
}
# The rows that one line of the curtain covers: each of its lines is drawn over everything, the
# whole width across, in red 150 with green and blue alike, a colour no whole row has otherwise.
curtain_rows() {
  convert "$1" -fx 'r == 150/255 && g == b' -scale '1x768!' -depth 16 txt:- 2>/dev/null |
    awk -F '[,:]' 'NR > 1 && /\(65535,65535,65535\)/ { print $2 }'
}
has_curtain() { [ -n "$(curtain_rows "$1")" ]; }

daemon_pid=
start_daemon() {
  xscreensaver -no-splash -verbose >>"$work/xscreensaver.log" 2>&1 &
  daemon_pid=$!
  track "$daemon_pid"
  wait_until "$patience_ms" eval 'xscreensaver-command -version >/dev/null 2>&1' ||
    { fail "the xscreensaver daemon did not answer: $(tail -n 5 "$work/xscreensaver.log")"; return 1; }
}

stop_daemon() {
  xscreensaver-command -exit >/dev/null 2>&1
  wait_until "$patience_ms" eval '! running "$daemon_pid"' || kill -9 "$daemon_pid" 2>/dev/null
  wait "$daemon_pid" 2>/dev/null
}

# The settings as the dialog writes them, in the user's own folder, from keys and values such
# as "BackType=1 LineNum=0".
write_settings() {
  mkdir -p "$HOME/.config/zof"
  local pair
  {
    printf '[KivScrnSvr]\r\n'
    for pair in $1; do printf '%s\r\n' "$pair"; done
  } >"$HOME/.config/zof/KivScrSvr.ini"
  cp "$HOME/.config/zof/KivScrSvr.ini" "$work/settings-before"
}

# ~/.xscreensaver with one program, the one xscreensaver runs whenever it blanks the screen.
write_preferences() {
  cat >"$HOME/.xscreensaver" <<PREFERENCES
mode:		one
selected:	0
timeout:	0:30:00
cycle:		0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
programs:	"Zof"  $1  \\n\\

PREFERENCES
}

# xscreensaver runs the line with its hacks' folder before PATH; the unpacked package's folders
# stand for /usr/libexec/xscreensaver and /usr/bin.
export PATH=$root/usr/libexec/xscreensaver:$root/usr/bin:$PATH

# One line of ~/.xscreensaver for the hack, the settings of the user's file, the background it
# shows (the file's shore, or the earth), whether the curtain is drawn, and the name of the
# screenshot kept for the reader.
saver_runs_in_xscreensavers_window_until_deactivated() {
  local line=$1 settings=$2 background=$3 curtain=$4 keep=$5
  write_settings "$settings"
  write_preferences "$line"
  start_daemon || return
  xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
  if ! wait_until "$patience_ms" has_zof; then
    fail "xscreensaver did not start the installed zof for '$line': $(tail -n 5 "$work/xscreensaver.log")"
    stop_daemon
    return
  fi
  local pid
  pid=$(zof_pids | head -n 1)
  # xscreensaver tells the hack its window, and zof makes none of its own.
  local lent
  lent=$(tr '\0' '\n' <"/proc/$pid/environ" | awk -F= '$1 == "XSCREENSAVER_WINDOW" { print $2 }')
  [ -n "$lent" ] || fail "zof got no XSCREENSAVER_WINDOW"
  if [ -n "$lent" ]; then
    xwininfo -id "$lent" 2>/dev/null | grep -q 'Map State: IsViewable' ||
      fail "the window $lent that xscreensaver lent is not shown"
    xwininfo -id "$lent" 2>/dev/null | grep -q 'Width: 1024' ||
      fail "the window $lent that xscreensaver lent does not cover the screen"
  fi
  wait_until "$patience_ms" eval 'screenshot "$keep" && screen_drawn "$shot"' ||
    fail "the screen under xscreensaver is not drawn (mean $(screen_mean "$shot")): $shot"
  local first=$shot
  cp "$first" "$HOME/saver-$keep.png"
  # The frames go on: the circles grow, the chick walks.
  wait_until "$patience_ms" eval 'screenshot later && [ "$(compare -metric AE "$first" "$shot" null: 2>&1)" != 0 ]' ||
    fail "the picture under xscreensaver does not change"
  local shots=("$first" "$shot")
  screenshot last
  shots+=("$shot")
  local picture
  for picture in "${shots[@]}"; do
    if [ "$background" = earth ]; then
      is_earth "$picture" || fail "'$line' does not show the earth: $picture"
    else
      ! is_earth "$picture" || fail "'$line' shows the earth, not the file's shore: $picture"
    fi
  done
  # A pass of the curtain has a frame or two without a line, so it counts as drawn when one of
  # the pictures shows it.
  local rows=
  for picture in "${shots[@]}"; do rows+=$(curtain_rows "$picture"); done
  if [ "$curtain" = curtain ] && [ -z "$rows" ]; then
    fail "'$line' draws no curtain: ${shots[*]}"
  elif [ "$curtain" = none ] && [ -n "$rows" ]; then
    fail "'$line' draws the curtain, on the rows $(echo $rows | head -c 80): ${shots[*]}"
  fi
  [ "$(xwininfo -root -tree | grep -c '"Zof"')" = 0 ] || fail "zof made a window of its own"

  local segments
  segments=$(ipcs -m -p | awk -v pid="$pid" '$3 == pid' | wc -l)
  local before
  before=$(now_ms)
  xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
  # The ending is timed on the one process, looked at every 10 ms. xscreensaver-gfx, told by the
  # daemon to end, may sleep through that signal until something else wakes it, which in a test
  # can be half a minute; then it has not yet told zof to end, and a second signal wakes it.
  local until=$(($(now_ms) + patience_ms)) woken=
  while alive "$pid" && [ "$(now_ms)" -lt "$until" ]; do
    if [ -z "$woken" ] && [ "$(now_ms)" -ge $((before + 2000)) ] &&
      ! grep -q "killing pid $pid " "$work/xscreensaver.log"; then
      pkill -TERM -f '^xscreensaver-gfx '
      woken=yes
      note "xscreensaver-gfx had not told zof to end 2 s after -deactivate and was signalled again"
    fi
    sleep 0.01
  done
  if alive "$pid"; then
    fail "zof still runs $patience_text after -deactivate"
  else
    note "zof ended $(($(now_ms) - before)) ms after -deactivate"
  fi
  has_no_zof || fail "a zof process is left after -deactivate: $(zof_pids | tr '\n' ' ')"
  [ "$segments" -ge 1 ] || note "zof shared no memory with the server"
  [ "$(ipcs -m -p | awk -v pid="$pid" '$3 == pid' | wc -l)" = 0 ] ||
    fail "zof's shared memory outlived it"
  stop_daemon
  has_no_zof || fail "a zof process is left after the daemon ended"
  cmp -s "$work/settings-before" "$HOME/.config/zof/KivScrSvr.ini" ||
    fail "'$line' changed KivScrSvr.ini: $(od -c "$HOME/.config/zof/KivScrSvr.ini" | head -n 3)"
}

# Each line of the hack, as a user writes it or xscreensaver-settings does, with the settings of
# the file, what shows, the curtain, and the name of its screenshot. Split at " | ". The file's
# shore is bright, and its other settings are the defaults, ten lines among them, unless it says
# otherwise. The line of xscreensaver's entry, with a list set to the earth and the lines left at
# their default, shows the entry's ten lines whatever the file holds.
hack_lines=(
  "$root/usr/libexec/xscreensaver/zof | BackType=1 | shore | curtain | without-arguments"
  "zof --root | BackType=1 | shore | curtain | the-file-beside-a-line-of-its-own"
  "zof --root --background earth --lines 0 | BackType=1 | earth | none | earth-without-curtain"
  "zof --root --no-settings-file --background earth | BackType=1 LineNum=0 | earth | curtain | as-its-entry-runs-it"
)
for c in "${hack_lines[@]}"; do
  IFS='|' read -r line settings background curtain keep <<<"$c"
  line=${line% }
  settings=$(echo $settings)
  run_named_case "hack line '${line#"$root"/}' over '$settings'" \
    saver_runs_in_xscreensavers_window_until_deactivated \
    "$line" "$settings" "${background// /}" "${curtain// /}" "${keep// /}"
done
finish_cases
