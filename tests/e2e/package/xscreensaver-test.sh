#!/usr/bin/env bash
# The installed zof under Debian's xscreensaver daemon, as a user with a fresh home runs it:
# ~/.xscreensaver names the installed hack, xscreensaver-command -activate starts it in
# xscreensaver's own window, where its frames show, and -deactivate ends it at once, leaving no
# process and no shared memory behind. xscreensaver runs no hack for root, so as root the test
# runs everything as the system user zoftest, which it makes when it is missing.
#   xscreensaver-test.sh FOLDER [SCREENSHOTS]
# FOLDER holds the package (make-package.sh); one screenshot of the saver under the daemon is
# kept in SCREENSHOTS.
set -uo pipefail

if [ "${1:-}" != --inside ]; then
  folder=$1
  kept=${2:-}
  for tool in xscreensaver xscreensaver-command xvfb-run xwininfo import convert ipcs dpkg-deb setpriv; do
    if ! command -v "$tool" >/dev/null; then
      echo "FAIL: $tool is missing; ./dev test installs xscreensaver, xvfb, x11-utils," \
        "imagemagick, dpkg-dev and util-linux" >&2
      exit 1
    fi
  done
  package=$(ls "$folder"/zof_*.deb 2>/dev/null | head -n 1)
  if [ -z "$package" ]; then
    echo "FAIL: no package in $folder; make-package.sh makes it" >&2
    exit 1
  fi
  # Everything the user runs or reads lies in one folder that every user may enter.
  outer=$(mktemp -d "${TMPDIR:-/tmp}/zof-xscreensaver.XXXXXX")
  chmod 755 "$outer"
  trap 'rm -rf "$outer"' EXIT
  dpkg-deb -x "$package" "$outer/root"
  mkdir -p "$outer/scripts" "$outer/home"
  cp "$0" "$outer/scripts/xscreensaver-test.sh"
  cp "$(dirname "$0")/../x11/harness.sh" "$outer/scripts/harness.sh"
  chmod -R a+rX "$outer/root" "$outer/scripts"
  run_as=()
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    user=zoftest
    if ! id zoftest >/dev/null 2>&1; then
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin zoftest ||
        { echo "FAIL: cannot make the user zoftest" >&2; exit 1; }
    fi
    chown zoftest: "$outer/home"
    run_as=(setpriv --reuid=zoftest --regid=zoftest --init-groups)
  fi
  "${run_as[@]}" env -i HOME="$outer/home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 TMPDIR=/tmp \
    timeout --kill-after=10 150 xvfb-run -a -s "-screen 0 1024x768x24 -wr -noreset" \
    "$outer/scripts/xscreensaver-test.sh" --inside "$outer"
  status=$?
  if [ -n "$kept" ] && [ -f "$outer/home/saver-under-xscreensaver.png" ]; then
    mkdir -p "$kept"
    cp "$outer/home/saver-under-xscreensaver.png" "$kept/"
    echo "the saver under xscreensaver: $kept/saver-under-xscreensaver.png"
  fi
  if [ "$status" -ne 0 ] && [ -d "$outer/home/run" ]; then
    mkdir -p "${kept:-$folder}/failed"
    cp -r "$outer/home/run/." "${kept:-$folder}/failed/"
    echo "logs and screenshots of the failure in ${kept:-$folder}/failed" >&2
  fi
  exit "$status"
fi

# From here on: the unprivileged user, on the X server.
outer=$2
root=$outer/root
installed=$root/usr/bin/zof
work=$HOME/run
mkdir -p "$work"
failures=0
started=()
current_case=setup
fail() { echo "FAIL [$current_case]: $*" >&2; failures=$((failures + 1)); }
note() { echo "[$current_case] $*"; }
# shellcheck source=../x11/harness.sh
. "$(dirname "$0")/harness.sh"

[ "$(id -u)" -ne 0 ] || { fail "the user is root, for whom xscreensaver runs no display mode"; exit 1; }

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

shot=
shot_count=0
screenshot() {
  shot_count=$((shot_count + 1))
  shot=$work/$shot_count-$1.png
  import -window root "$shot" 2>/dev/null
}
mean_of() { convert "$1" -format '%[fx:mean]' info: 2>/dev/null; }
# Neither xscreensaver's black nor the white root: the saver's shore, drawn.
is_drawn() { awk -v m="$(mean_of "$1")" 'BEGIN { exit !(m != "" && m > 0.05 && m < 0.9) }'; }

daemon_pid=
start_daemon() {
  xscreensaver -no-splash -verbose >>"$work/xscreensaver.log" 2>&1 &
  daemon_pid=$!
  started+=("$daemon_pid")
  within 10 eval 'xscreensaver-command -version >/dev/null 2>&1' ||
    { fail "the xscreensaver daemon did not answer: $(tail -n 5 "$work/xscreensaver.log")"; return 1; }
}

stop_daemon() {
  xscreensaver-command -exit >/dev/null 2>&1
  within 5 eval '! running "$daemon_pid"' || kill -9 "$daemon_pid" 2>/dev/null
  wait "$daemon_pid" 2>/dev/null
}

# The settings as the dialog writes them, in the user's own folder: the shore, which is bright.
mkdir -p "$HOME/.config/zof"
printf '[KivScrnSvr]\r\nBackType=1\r\n' >"$HOME/.config/zof/KivScrSvr.ini"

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

saver_runs_in_xscreensavers_window_until_deactivated() {
  local line=$1 keep=${2:-}
  write_preferences "$line"
  start_daemon || return
  xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
  if ! within 10 has_zof; then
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
  within 10 eval 'screenshot "$current_case" && is_drawn "$shot"' ||
    fail "the screen under xscreensaver is not drawn (mean $(mean_of "$shot")): $shot"
  local first=$shot
  [ -z "$keep" ] || cp "$first" "$HOME/saver-under-xscreensaver.png"
  # The frames go on: the waves and the fire move.
  within 5 eval 'screenshot later && [ "$(compare -metric AE "$first" "$shot" null: 2>&1)" != 0 ]' ||
    fail "the picture under xscreensaver does not change"
  [ "$(xwininfo -root -tree | grep -c '"Zof"')" = 0 ] || fail "zof made a window of its own"

  local segments
  segments=$(ipcs -m -p | awk -v pid="$pid" '$3 == pid' | wc -l)
  local before
  before=$(now_ms)
  xscreensaver-command -deactivate >/dev/null 2>&1 || fail "xscreensaver-command -deactivate failed"
  # The ending is timed on the one process, looked at every 10 ms.
  local until=$(($(now_ms) + 3000))
  while alive "$pid" && [ "$(now_ms)" -lt "$until" ]; do sleep 0.01; done
  if alive "$pid"; then
    fail "zof still runs 3 s after -deactivate"
  else
    note "'$line': zof ended $(($(now_ms) - before)) ms after -deactivate"
  fi
  has_no_zof || fail "a zof process is left after -deactivate: $(zof_pids | tr '\n' ' ')"
  [ "$segments" -ge 1 ] || note "'$line': zof shared no memory with the server"
  [ "$(ipcs -m -p | awk -v pid="$pid" '$3 == pid' | wc -l)" = 0 ] ||
    fail "zof's shared memory outlived it"
  stop_daemon
  has_no_zof || fail "a zof process is left after the daemon ended"
}

installed_hack_without_arguments() {
  saver_runs_in_xscreensavers_window_until_deactivated "$root/usr/libexec/xscreensaver/zof" keep
}

installed_hack_as_its_xscreensaver_entry_runs_it() {
  saver_runs_in_xscreensavers_window_until_deactivated "zof --root"
}

cases=(
  installed_hack_without_arguments
  installed_hack_as_its_xscreensaver_entry_runs_it
)
for current_case in "${cases[@]}"; do
  "$current_case"
done
current_case=end
[ "$failures" -eq 0 ] && note "all cases passed"
exit $((failures > 0))
