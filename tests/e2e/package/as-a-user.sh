# shellcheck shell=bash
# What the tests of the installed zof under a screen-saver daemon share. Outside, as the user who
# runs the tests: the package unpacked into a folder that every user may enter, with the scripts
# beside it as they lie in the tree, then run inside Xvfb as an unprivileged user with a fresh
# home (the system user zoftest when the tests run as root, since the daemons run no saver for
# root), and the screenshots and logs taken out again. Inside, as that user: the installed zof's
# processes and what its pictures show.
[ -n "${zof_as_a_user_loaded:-}" ] && return 0
zof_as_a_user_loaded=1
# shellcheck source=../../lib/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/xvfb.sh"

# --- Outside --------------------------------------------------------------------------------

# Unpacks the package of FOLDER into `outer`, made here and removed at exit, as `outer/root`,
# with this script, the calling one, accessible.py and the test library beside them in
# `outer/tests`, and an empty home in `outer/home`; `run_as` is what runs a command as the user,
# `user` the user's name.
#   prepare_user_run <folder>
prepare_user_run() {
  local folder=$1
  require_tools xvfb-run Xvfb xauth dpkg-deb setpriv timeout
  local package
  package=$(ls "$folder"/zof_*.deb 2>/dev/null | head -n 1)
  [ -n "$package" ] || fail_setup "no package in $folder; make-package.sh makes it"
  outer=$(mktemp -d "${TMPDIR:-/tmp}/zof-as-a-user.XXXXXX") || fail_setup "cannot make a scratch folder"
  chmod 755 "$outer"
  at_exit 'rm -rf "$outer"'
  dpkg-deb -x "$package" "$outer/root" || fail_setup "dpkg-deb cannot unpack $package"
  mkdir -p "$outer/tests/e2e/package" "$outer/tests/lib" "$outer/home"
  local here
  here=$(dirname "${BASH_SOURCE[0]}")
  cp "$0" "$here/as-a-user.sh" "$here/accessible.py" "$outer/tests/e2e/package/"
  cp "$here/../../lib/common.sh" "$here/../../lib/xvfb.sh" "$outer/tests/lib/"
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
}

# accessible.py runs on Debian's own python3, which python3-gi serves, whatever else PATH leads to.
require_accessibility() {
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail_setup "python3 cannot read the accessibility tree (Debian: apt-get install python3-gi gir1.2-atspi-2.0; ./dev test installs them)"
}

# Runs this script again with --inside and `outer` as the user, on a new Xvfb of 1024x768 with a
# white root, within SECONDS, and the COMMAND before it (dbus-run-session, say); then keeps the
# screenshots that it left in the home as saver-*.png in KEPT, and when it failed its logs too
# (in KEPT, else in FOLDER). Ends with its status.
#   run_as_the_user <seconds> <folder> <kept> [command...]
run_as_the_user() {
  local seconds=$1 folder=$2 kept=$3
  shift 3
  local status=0
  "${run_as[@]}" env -i HOME="$outer/home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 TMPDIR=/tmp \
    timeout --kill-after=10 "$seconds" xvfb-run -a -s "-screen 0 1024x768x24 -wr -noreset" \
    "$@" bash "$outer/tests/e2e/package/$(basename "$0")" --inside "$outer" || status=$?
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] ||
    echo "$script_name: did not finish within $seconds s inside Xvfb" >&2
  if [ -n "$kept" ] && compgen -G "$outer/home/saver-*.png" >/dev/null; then
    mkdir -p "$kept"
    cp "$outer"/home/saver-*.png "$kept/"
    echo "the saver's screenshots: $(cd "$kept" && ls -d "$PWD"/saver-*.png | tr '\n' ' ')"
  fi
  if [ "$status" -ne 0 ] && [ -d "$outer/home/run" ]; then
    mkdir -p "${kept:-$folder}/failed"
    cp -r "$outer/home/run/." "${kept:-$folder}/failed/"
    echo "logs and screenshots of the failure in ${kept:-$folder}/failed" >&2
  fi
  exit "$status"
}

# --- Inside ---------------------------------------------------------------------------------

# Sets `outer`, `root` (the unpacked package), `installed` (its zof) and `work` (a folder of the
# home, which the outer run keeps when a case failed) from the folder that the outer run gave.
#   start_inside <outer>
start_inside() {
  outer=$1
  root=$outer/root
  installed=$root/usr/bin/zof
  work=$HOME/run
  mkdir -p "$work"
  [ "$(id -u)" -ne 0 ] || fail_setup "the user is root, for whom the daemons run no saver"
}

# The processes of the installed zof, found by their program, so that no other zof counts.
zof_pids() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$installed" ] && echo "${process#/proc/}"
  done
}
has_zof() { [ -n "$(zof_pids)" ]; }
# Whether the installed zof of that process id still runs. A daemon may end without waiting for
# its saver, which then waits for whoever adopts it to collect its exit code: a process that has
# exited but is not yet collected has ended, and has no program any more. On a loaded machine an
# id is soon taken again by another process, which is not zof.
alive() { [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$installed" ]; }
has_no_zof() { [ -z "$(zof_pids)" ]; }
# The window that the process was given to draw into, from its environment.
lent_window() {
  tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | awk -F= '$1 == "XSCREENSAVER_WINDOW" { print $2 }'
}
# The daemon, named DAEMON in the failures, lent the process a window of its own, shown over the
# whole screen, in which it draws without a window of its own.
#   draws_in_a_lent_window <pid> <daemon>
draws_in_a_lent_window() {
  local lent
  lent=$(lent_window "$1")
  [ -n "$lent" ] || fail "zof got no XSCREENSAVER_WINDOW from $2"
  if [ -n "$lent" ]; then
    xwininfo -id "$lent" 2>/dev/null | grep -q 'Map State: IsViewable' ||
      fail "the window $lent that $2 lent is not shown"
    xwininfo -id "$lent" 2>/dev/null | grep -q 'Width: 1024' ||
      fail "the window $lent that $2 lent does not cover the screen"
  fi
  [ "$(xwininfo -root -tree | grep -c '"Zof"')" = 0 ] || fail "zof made a window of its own"
}
# The shared memory segments that the process made.
segments_of() { ipcs -m -p | awk -v pid="$1" '$3 == pid' | wc -l; }

# After ASKED told the daemon to end the saver at BEFORE (now_ms): the process has ended, its
# shared memory with it, SEGMENTS segments when it ran, and no other zof is left.
#   ended_leaving_nothing <pid> <segments> <asked> <before>
ended_leaving_nothing() {
  if alive "$1"; then
    fail "zof still runs $patience_text after $3"
  else
    note "zof ended $(($(now_ms) - $4)) ms after $3"
  fi
  has_no_zof || fail "a zof process is left after $3: $(zof_pids | tr '\n' ' ')"
  [ "$2" -ge 1 ] || note "zof shared no memory with the server"
  [ "$(segments_of "$1")" = 0 ] || fail "zof's shared memory outlived it"
}

screen_mean() { convert "$1" -format '%[fx:mean]' info: 2>/dev/null; }
# Neither a daemon's black nor the white root: the saver's picture, drawn.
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

# The settings as the dialog writes them, in the user's own folder, from keys and values such
# as "BackType=1 LineNum=0"; a copy in `work` tells later whether the saver changed them.
write_settings() {
  mkdir -p "$HOME/.config/zof"
  local pair
  {
    printf '[KivScrnSvr]\r\n'
    for pair in $1; do printf '%s\r\n' "$pair"; done
  } >"$HOME/.config/zof/KivScrSvr.ini"
  cp "$HOME/.config/zof/KivScrSvr.ini" "$work/settings-before"
}
settings_unchanged() { cmp -s "$work/settings-before" "$HOME/.config/zof/KivScrSvr.ini"; }

# Three screenshots a while apart of the saver: the first drawn one, kept as saver-NAME.png in
# the home, one that differs from it (the circles grow, the chick walks) and one more, whose
# paths go to `shots`. Each of them shows the background, the earth, any other or any at all,
# and the curtain or none: a pass of the curtain has a frame or two without a line, so it counts
# as drawn when one of the pictures shows it. WHAT names the saver in the failures.
#   pictures_show <what> <name> <earth | other | any> <curtain | none>
shots=()
pictures_show() {
  local what=$1 keep=$2 background=$3 curtain=$4
  shots=()
  if ! wait_until "$patience_ms" eval 'screenshot "$keep" && screen_drawn "$shot"'; then
    fail "the screen under $what is not drawn (mean $(screen_mean "$shot")): $shot"
    return
  fi
  local first=$shot
  cp "$first" "$HOME/saver-$keep.png"
  wait_until "$patience_ms" eval 'screenshot later && [ "$(compare -metric AE "$first" "$shot" null: 2>&1)" != 0 ]' ||
    fail "the picture under $what does not change"
  shots=("$first" "$shot")
  screenshot last
  shots+=("$shot")
  local picture rows=
  for picture in "${shots[@]}"; do
    case $background in
      earth) is_earth "$picture" || fail "$what does not show the earth: $picture" ;;
      other) ! is_earth "$picture" || fail "$what shows the earth: $picture" ;;
    esac
    rows+=$(curtain_rows "$picture")
  done
  if [ "$curtain" = curtain ] && [ -z "$rows" ]; then
    fail "$what draws no curtain: ${shots[*]}"
  elif [ "$curtain" = none ] && [ -n "$rows" ]; then
    fail "$what draws the curtain, on the rows $(echo $rows | head -c 80): ${shots[*]}"
  fi
}
