#!/usr/bin/env bash
# The installed zof as a theme of MATE's screen saver, as a user with a fresh home meets it in a
# session bus of its own: mate-screensaver-preferences lists Zof among the themes, and chosen
# there shows it in its preview; mate-screensaver-command --activate then starts it in its own
# window, where the settings of the user's KivScrSvr.ini show, and --deactivate ends it, leaving
# no process and no shared memory behind.
#   mate-screensaver-test.sh FOLDER [SCREENSHOTS]
# FOLDER holds the package (make-package.sh); screenshots of the preferences and of the saver are
# kept in SCREENSHOTS.
#
# The screen saver runs a theme only from the folders of display modes that it knows, such as
# /usr/libexec/xscreensaver, where the package puts zof. So that the unpacked package is the one
# found there, and the machine's own folder stays as it is, the test runs in a mount namespace of
# its own, in which an empty folder with the unpacked zof lies over /usr/libexec/xscreensaver; the
# unpacked package's share folder leads XDG_DATA_DIRS. That needs root, as the user run does.
set -uo pipefail
# shellcheck source=as-a-user.sh
. "$(dirname "$0")/as-a-user.sh"

case ${1:-} in
  --inside) ;;
  --mounted)
    # In the namespace: the folder of display modes holds the unpacked zof, by its full path.
    shift
    prepare_user_run "$1"
    mkdir "$outer/hacks"
    ln -s "$outer/root/usr/bin/zof" "$outer/hacks/zof"
    mount --bind "$outer/hacks" /usr/libexec/xscreensaver ||
      fail_setup "cannot lay a folder over /usr/libexec/xscreensaver"
    run_as_the_user 150 "$1" "${2:-}" dbus-run-session --
    ;;
  *)
    require_tools mate-screensaver mate-screensaver-command mate-screensaver-preferences \
      gsettings dbus-run-session unshare mount xdotool xwininfo import convert compare ipcs cmp od
    require_accessibility
    [ "$(id -u)" -eq 0 ] || fail_setup "the test lays a folder over /usr/libexec/xscreensaver in a mount namespace, which needs root"
    [ -d /usr/libexec/xscreensaver ] || fail_setup "/usr/libexec/xscreensaver is missing; xscreensaver makes it"
    exec unshare --mount --propagation private "$BASH" "$0" --mounted "$@"
    ;;
esac

# From here on: the unprivileged user, on the X server, in a session bus of its own.
start_inside "$2"
export XDG_DATA_DIRS=$root/usr/share:/usr/share XDG_CURRENT_DESKTOP=MATE

# The screen saver's settings as mate-screensaver-preferences writes them when Zof is chosen and
# the lock is left off, which would ask for a password that the user has not.
choose_zof() {
  gsettings set org.mate.screensaver mode single &&
    gsettings set org.mate.screensaver themes "['screensavers-zof']" &&
    gsettings set org.mate.screensaver lock-enabled false &&
    gsettings set org.mate.screensaver idle-activation-enabled false
}

# The themes that the running mate-screensaver-preferences lists, read from its accessibility
# tree, with accessible.py's arguments after the program's name.
themes_of_the_preferences() {
  /usr/bin/python3 "$outer/tests/e2e/package/accessible.py" mate-screensaver-preferences "${@:-list}" 2>/dev/null
}
listed_themes() { themes_of_the_preferences | grep -v '^$'; }
lists_zof() { listed_themes | grep -qx Zof; }
not_one_colour() {
  awk -v d="$(convert "$1" -crop "$2" +repage -format '%[fx:standard_deviation]' info: 2>/dev/null)" \
    'BEGIN { exit !(d != "" && d > 0.01) }'
}
preferences_window() {
  xdotool search --onlyvisible --name '^Screensaver Preferences$' 2>/dev/null | head -n 1
}

# A fresh user's preferences, which blank the screen and choose no theme.
zof_is_listed_chosen_and_previewed_in_the_preferences() {
  [ "$(gsettings get org.mate.screensaver mode)" = "'blank-only'" ] ||
    fail "a fresh user's screen saver does not only blank the screen"
  mate-screensaver-preferences >>"$work/preferences.log" 2>&1 &
  local preferences=$!
  track "$preferences"
  if ! wait_until "$patience_ms" lists_zof; then
    fail "the preferences do not list Zof among the themes: $(listed_themes | tr '\n' ',')"
  else
    note "themes: $(listed_themes | tr '\n' ',' | sed 's/,$//')"
  fi
  [ "$(themes_of_the_preferences choose Zof)" = Zof ] || fail "Zof cannot be chosen in the list"
  local chosen="'single' ['screensavers-zof']"
  wait_until "$patience_ms" eval '[ "$(gsettings get org.mate.screensaver mode) $(gsettings get org.mate.screensaver themes)" = "$chosen" ]' ||
    fail "choosing Zof set the mode $(gsettings get org.mate.screensaver mode) and the themes $(gsettings get org.mate.screensaver themes), not $chosen"
  # The chosen theme shows in the preview, a window of the preferences lent to zof.
  if wait_until "$patience_ms" has_zof; then
    local pid
    pid=$(zof_pids | head -n 1)
    [ -n "$(lent_window "$pid")" ] || fail "the preview's zof got no XSCREENSAVER_WINDOW"
    local window
    window=$(preferences_window)
    if [ -n "$window" ]; then
      # The preview lies right of the list, in the upper half of the window. Before zof draws
      # it is one colour throughout.
      eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
      local preview=$((WIDTH / 2))x$((HEIGHT / 3))+$((X + WIDTH / 3))+$((Y + HEIGHT / 8))
      wait_until "$patience_ms" eval 'screenshot preferences && not_one_colour "$shot" "$preview"' ||
        fail "the preview shows nothing of Zof: $shot"
      convert "$shot" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$HOME/saver-mate-preferences.png" 2>/dev/null
    else
      fail "no window named 'Screensaver Preferences'"
    fi
  else
    fail "the preferences started no zof for their preview: $(tail -n 5 "$work/preferences.log")"
  fi
  kill -TERM "$preferences" 2>/dev/null
  wait_until "$patience_ms" eval '! running "$preferences"' || fail "the preferences did not end on SIGTERM"
  wait_until "$patience_ms" has_no_zof ||
    fail "the preview's zof outlived the preferences: $(zof_pids | tr '\n' ' ')"
}

daemon_pid=
start_daemon() {
  mate-screensaver --no-daemon --debug >>"$work/mate-screensaver.log" 2>&1 &
  daemon_pid=$!
  track "$daemon_pid"
  wait_until "$patience_ms" eval 'mate-screensaver-command --query >/dev/null 2>&1' ||
    { fail "mate-screensaver did not answer: $(tail -n 5 "$work/mate-screensaver.log")"; return 1; }
}

stop_daemon() {
  mate-screensaver-command --exit >/dev/null 2>&1
  wait_until "$patience_ms" eval '! running "$daemon_pid"' || kill -9 "$daemon_pid" 2>/dev/null
  wait "$daemon_pid" 2>/dev/null
}

# The settings of the user's file, the background they show (the earth, or any other), whether
# the curtain is drawn, and the name of the screenshot kept for the reader.
saver_shows_the_files_settings_until_deactivated() {
  local settings=$1 background=$2 curtain=$3 keep=$4
  write_settings "$settings"
  choose_zof || { fail "gsettings cannot choose Zof"; return; }
  start_daemon || return
  mate-screensaver-command --activate >/dev/null 2>&1 || fail "mate-screensaver-command --activate failed"
  if ! wait_until "$patience_ms" has_zof; then
    fail "mate-screensaver did not start the installed zof: $(grep -i command "$work/mate-screensaver.log" | tail -n 3)"
    stop_daemon
    return
  fi
  local pid
  pid=$(zof_pids | head -n 1)
  draws_in_a_lent_window "$pid" mate-screensaver
  pictures_show "MATE's screen saver over '$settings'" "$keep" "$background" "$curtain"
  local segments
  segments=$(segments_of "$pid")
  local before
  before=$(now_ms)
  mate-screensaver-command --deactivate >/dev/null 2>&1 || fail "mate-screensaver-command --deactivate failed"
  wait_until "$patience_ms" eval '! alive "$pid"'
  ended_leaving_nothing "$pid" "$segments" --deactivate "$before"
  stop_daemon
  has_no_zof || fail "a zof process is left after the daemon ended"
  settings_unchanged || fail "the screen saver's zof changed KivScrSvr.ini"
}

run_case zof_is_listed_chosen_and_previewed_in_the_preferences
# The settings of the file, what they show, and the name of the screenshot. Split at " | ".
file_settings=(
  "BackType=1 | shore | curtain | mate-shore"
  "BackType=3 LineNum=0 | earth | none | mate-earth-without-curtain"
)
for c in "${file_settings[@]}"; do
  IFS='|' read -r settings background curtain keep <<<"$c"
  settings=$(echo $settings)
  run_named_case "the screen saver shows KivScrSvr.ini's '$settings'" \
    saver_shows_the_files_settings_until_deactivated \
    "$settings" "${background// /}" "${curtain// /}" "${keep// /}"
done
finish_cases
