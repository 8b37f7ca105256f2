#!/usr/bin/env bash
# The installed zof under Debian's xscreensaver daemon, as a user with a fresh home runs it:
# ~/.xscreensaver names the installed hack, xscreensaver-command -activate starts it in
# xscreensaver's own window, where its frames show, and -deactivate ends it at once, leaving no
# process and no shared memory behind. The hack's line may carry setting options, which show
# over the user's KivScrSvr.ini, or, as xscreensaver's entry writes it, --no-settings-file, after
# which only the line and the defaults count. A fresh user's list, which xscreensaver-settings
# writes on a first change, takes Zof's line as the README puts it. xscreensaver runs no hack for
# root, so as root the test runs everything as the system user zoftest, which it makes when it
# is missing.
#   xscreensaver-test.sh FOLDER [SCREENSHOTS]
# FOLDER holds the package (make-package.sh); a screenshot of the saver under the daemon for
# each of the hack's lines is kept in SCREENSHOTS.
#
# xscreensaver looks for a hack in /usr/libexec/xscreensaver before PATH, and so would run the
# zof of an installed package rather than the unpacked one. So that the unpacked package is the
# one found there whatever the machine has installed, and the machine's own folder stays as it
# is, the test runs in a mount namespace of its own, in which a folder with copies of the
# machine's display modes and helpers (xscreensaver-gfx among them) and the unpacked zof lies
# over /usr/libexec/xscreensaver. That needs root, as the user run does.
set -uo pipefail
# shellcheck source=as-a-user.sh
. "$(dirname "$0")/as-a-user.sh"

case ${1:-} in
  --inside) ;;
  --mounted)
    # In the namespace: the folder holds the machine's programs but its zof, and the unpacked
    # zof by its full path. Copies, since links into the folder would lead back to this one.
    shift
    prepare_user_run "$1"
    mkdir "$outer/hacks"
    for program in /usr/libexec/xscreensaver/*; do
      [ "${program##*/}" = zof ] || cp "$program" "$outer/hacks/" ||
        fail_setup "cannot copy $program into the test's folder of display modes"
    done
    ln -s "$outer/root/usr/bin/zof" "$outer/hacks/zof"
    chmod -R a+rX "$outer/hacks"
    mount --bind "$outer/hacks" /usr/libexec/xscreensaver ||
      fail_setup "cannot lay a folder over /usr/libexec/xscreensaver"
    run_as_the_user 240 "$1" "${2:-}"
    ;;
  *)
    require_tools xscreensaver xscreensaver-command xscreensaver-settings dbus-run-session unshare \
      mount xwininfo import convert compare ipcs cmp od
    require_accessibility
    [ "$(id -u)" -eq 0 ] || fail_setup "the test lays a folder over /usr/libexec/xscreensaver in a mount namespace, which needs root"
    [ -d /usr/libexec/xscreensaver ] || fail_setup "/usr/libexec/xscreensaver is missing; xscreensaver makes it"
    exec unshare --mount --propagation private "$BASH" "$0" --mounted "$@"
    ;;
esac

# From here on: the unprivileged user, on the X server. The outer run removes the home, and
# keeps its logs and screenshots when a case failed.
start_inside "$2"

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

# xscreensaver runs the line with its hacks' folder, which here holds the unpacked zof, before
# PATH; the unpacked package's folders stand for /usr/libexec/xscreensaver and /usr/bin in PATH.
export PATH=$root/usr/libexec/xscreensaver:$root/usr/bin:$PATH

# One line of ~/.xscreensaver for the hack, the settings of the user's file, the background it
# shows (the file's shore, or the earth), whether the curtain is drawn, and the name of the
# screenshot kept for the reader.
saver_runs_in_xscreensavers_window_until_deactivated() {
  local line=$1 settings=$2
  shift 2
  write_settings "$settings"
  write_preferences "$line"
  saver_shows_until_deactivated "$line" "$@"
}

# The daemon, started on the preferences there are, runs the hack's line in its window, which
# shows BACKGROUND and the CURTAIN or none, until -deactivate ends it.
#   saver_shows_until_deactivated <line> <background> <curtain> <screenshot name>
saver_shows_until_deactivated() {
  local line=$1 background=$2 curtain=$3 keep=$4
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
  draws_in_a_lent_window "$pid" xscreensaver
  pictures_show "'$line'" "$keep" "$background" "$curtain"

  local segments
  segments=$(segments_of "$pid")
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
  ended_leaving_nothing "$pid" "$segments" -deactivate "$before"
  stop_daemon
  has_no_zof || fail "a zof process is left after the daemon ended"
  settings_unchanged ||
    fail "'$line' changed KivScrSvr.ini: $(od -c "$HOME/.config/zof/KivScrSvr.ini" | head -n 3)"
}

# A fresh user has no ~/.xscreensaver. Changing a setting in xscreensaver-settings, as xscreensaver
# asks, writes it with the whole list of display modes, into which the user puts Zof's line at
# the top, with the mode and place that the README gives; the daemon then runs it.
fresh_users_list_takes_zofs_line() {
  rm -f "$HOME/.xscreensaver"
  write_settings "BackType=3 LineNum=0"
  # The settings program in a session bus of its own, where its accessibility tree is read.
  dbus-run-session -- "$BASH" -c '
    xscreensaver-settings >>"$1/xscreensaver-settings.log" 2>&1 &
    settings=$!
    for _ in $(seq 1 300); do
      [ "$(/usr/bin/python3 "$2" xscreensaver-settings set-spin "" 11 2>/dev/null)" = 11 ] && break
      sleep 0.1
    done
    for _ in $(seq 1 100); do [ -s "$HOME/.xscreensaver" ] && break; sleep 0.1; done
    kill "$settings"
    wait "$settings"' changing "$work" "$outer/tests/e2e/package/accessible.py" 2>>"$work/dbus.log"
  if ! grep -q '^programs:' "$HOME/.xscreensaver" 2>/dev/null; then
    fail "xscreensaver-settings wrote no list after a change: $(tail -n 3 "$work/xscreensaver-settings.log")"
    return
  fi
  local modes
  modes=$(grep -c -- '--root.*\\n\\$' "$HOME/.xscreensaver")
  [ "$modes" -gt 100 ] || fail "xscreensaver-settings listed $modes display modes, not the whole list"
  # The comment at the top names the user, zoftest.
  ! grep -v '^#' "$HOME/.xscreensaver" | grep -q 'zof' || fail "a fresh user's list already names zof"
  note "$modes display modes listed"
  local line="zof --root --no-settings-file"
  sed -i -e "s/^programs:.*/&\n\t\"Zof\"  $line  \\\\n\\\\/" \
    -e 's/^mode:.*/mode:\t\tone/; s/^selected:.*/selected:\t0/' "$HOME/.xscreensaver"
  grep -qxF "$(printf '\t"Zof"  %s  \\n\\' "$line")" "$HOME/.xscreensaver" ||
    fail "Zof's line did not go into the list: $(grep -A 2 '^programs:' "$HOME/.xscreensaver")"
  # The entry's defaults over a file of the earth without lines: any background, and the curtain.
  saver_shows_until_deactivated "$line" any curtain fresh-users-list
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
run_case fresh_users_list_takes_zofs_line
finish_cases
