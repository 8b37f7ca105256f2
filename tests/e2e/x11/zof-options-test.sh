#!/usr/bin/env bash
# zof's xscreensaver options on an X server: --window-id, hexadecimal and decimal, draws into the
# given window, also beside --root or /s as xscreensaver-settings' preview runs it, and
# XSCREENSAVER_WINDOW into the one it names, with /s, --root or no arguments;
# --root draws on the root window without a window of its own and gives the root its background
# back; --help prints the usage; and each bad value has its one-line message and exit code.
#   zof-options-test.sh ZOF PARENT_WINDOW
set -uo pipefail
zof=$1
parent_window=$2

for tool in xvfb-run xdotool xwininfo import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; ./dev test installs xvfb, xdotool, x11-utils and imagemagick" >&2
    exit 1
  fi
done

screen_geometry=1024x768
if [ -z "${ZOF_OPTIONS_INSIDE_XVFB:-}" ]; then
  export ZOF_OPTIONS_INSIDE_XVFB=1
  # A white root (-wr), against which every frame of the saver shows.
  exec timeout --kill-after=10 150 xvfb-run -a -s "-screen 0 ${screen_geometry}x24 -wr -noreset" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zof-options.XXXXXX")
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
failures=0
started=()
current_case=setup
fail() { echo "FAIL [$current_case]: $*" >&2; failures=$((failures + 1)); }
note() { echo "[$current_case] $*"; }
# shellcheck source=harness.sh
. "$(dirname "$0")/harness.sh"

shot_count=0
shot=
screenshot() {
  shot_count=$((shot_count + 1))
  shot=$work/$shot_count-$1.png
  import -window root "$shot" 2>/dev/null
}
mean_of() { convert "$1" -crop "$2" +repage -format '%[fx:mean]' info: 2>/dev/null; }
is_drawn() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m != "" && m < 0.9) }'; }
is_white() { awk -v m="$(mean_of "$1" "$2")" 'BEGIN { exit !(m != "" && m > 0.99) }'; }
becomes() {
  local look=$1 geometry=$2 name=$3
  within 5 eval 'screenshot "$name" && is_'"$look"' "$shot" "$geometry"'
}
saver_windows() { xwininfo -root -tree | grep -c '"Zof"'; }
stopped() { ! running "$1"; }

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  started+=("$zof_pid")
}

parent_area=200x150+40+30
start_parent() {
  "$parent_window" >"$work/parent.out" &
  parent_pid=$!
  started+=("$parent_pid")
  parent_id=
  within 5 eval '[ -s "$work/parent.out" ]' && parent_id=$(head -n 1 "$work/parent.out")
  [ -n "$parent_id" ] || fail "parent-window printed no id"
}
end_parent() {
  kill -USR1 "$parent_pid" 2>/dev/null
  wait "$parent_pid" 2>/dev/null
  becomes white "$parent_area" parent-gone || fail "the parent window is still shown"
}

# Ends zof with SIGTERM and checks that it exits 0 within a few seconds.
end_with_sigterm() {
  kill -TERM "$zof_pid"
  if ! within 5 stopped "$zof_pid"; then
    fail "$1: zof still runs 5 s after SIGTERM"
    kill -9 "$zof_pid" 2>/dev/null
    return
  fi
  wait "$zof_pid"
  local code=$?
  [ "$code" = 0 ] || fail "$1: zof exited with $code after SIGTERM, not 0"
}

# One case of drawing into a window that zof is given: an environment assignment or "-", then
# zof's arguments, in which {hex}, {HEX} and {dec} stand for the parent window's id.
draws_into_the_parent() {
  start_parent || return
  local hex HEX
  hex=$(printf '0x%x' "$parent_id")
  HEX=$(printf '0X%X' "$parent_id")
  local line=${1//\{hex\}/$hex}
  line=${line//\{HEX\}/$HEX}
  line=${line//\{dec\}/$parent_id}
  local assignment words
  read -r assignment words <<<"$line"
  local what="zof $words"
  [ "$assignment" = - ] || what="$assignment $what"
  # shellcheck disable=SC2086  # the case's words
  if [ "$assignment" = - ]; then
    env -u XSCREENSAVER_WINDOW "$zof" $words 2>>"$work/zof.stderr" &
  else
    env "$assignment" "$zof" $words 2>>"$work/zof.stderr" &
  fi
  zof_pid=$!
  started+=("$zof_pid")
  becomes drawn "$parent_area" drawn || fail "$what: nothing was drawn into the window: $shot"
  [ "$(saver_windows)" = 0 ] || fail "$what: zof made a window of its own"
  is_white "$shot" "200x150+300+300" || fail "$what: zof drew outside the window: $shot"
  # Input belongs to the window's owner, and does not end zof.
  xdotool mousemove 100 100 click 1 key a mousemove_relative -- 30 30
  sleep 0.3
  running "$zof_pid" || fail "$what: input ended zof"
  end_with_sigterm "$what"
  xwininfo -id "$parent_id" >/dev/null 2>&1 || fail "$what: the window is gone"
  end_parent
}

window_id_and_xscreensaver_window_are_drawn_into() {
  local cases=(
    "- --window-id {hex}"
    "- --window-id {dec}"
    "- --window-id {HEX}"
    "- --window-id={hex}"
    "- -window-id {dec}"
    "- --root --window-id {hex}"
    "- /s --window-id {dec}"
    "XSCREENSAVER_WINDOW={hex} --root --window-id {hex}"
    "XSCREENSAVER_WINDOW={hex} /s"
    "XSCREENSAVER_WINDOW={dec} --root"
    "XSCREENSAVER_WINDOW={hex} -root"
    "XSCREENSAVER_WINDOW={hex}"
  )
  local c
  for c in "${cases[@]}"; do draws_into_the_parent "$c"; done
}

root_is_drawn_on_without_a_window_of_its_own() {
  screenshot desktop
  is_white "$shot" "$screen_geometry+0+0" || fail "the root is not white before zof: $shot"
  local children
  children=$(xwininfo -root -children | grep -c '^ *0x')
  env -u XSCREENSAVER_WINDOW "$zof" --root 2>>"$work/zof.stderr" &
  zof_pid=$!
  started+=("$zof_pid")
  becomes drawn "$screen_geometry+0+0" root || fail "zof --root did not draw on the root: $shot"
  # The whole screen, corner to corner, is the saver's picture.
  is_drawn "$shot" "100x100+0+0" && is_drawn "$shot" "100x100+924+668" ||
    fail "zof --root did not draw the whole root: $shot"
  [ "$(xwininfo -root -children | grep -c '^ *0x')" = "$children" ] ||
    fail "zof --root made a window: $(xwininfo -root -children | grep '^ *0x')"
  xdotool mousemove 500 500 click 1 key a mousemove_relative -- 30 30
  sleep 0.3
  running "$zof_pid" || fail "input ended zof --root"
  end_with_sigterm "zof --root"
  becomes white "$screen_geometry+0+0" root-after || fail "the root did not get its background back: $shot"
}

help_prints_every_mode_and_option() {
  local usage
  usage=$("$zof" --help 2>"$work/help.stderr")
  local code=$?
  [ "$code" = 0 ] || fail "zof --help exited with $code, not 0"
  [ -s "$work/help.stderr" ] && fail "zof --help wrote on stderr: $(cat "$work/help.stderr")"
  local word
  for word in "/s" "/p WINDOW" "/c" "--root" "--window-id" "--help" "XSCREENSAVER_WINDOW"; do
    grep -qF -- "$word" <<<"$usage" || fail "zof --help does not mention $word"
  done
}

# Each case: the exit code, the words of the message, then the environment assignment or "-" and
# zof's arguments, split at " | ".
bad_values_give_their_message_and_exit_code() {
  local cases=(
    "255 | --window-id needs a window id | - | --window-id"
    "255 | --window-id takes a window id (0x... or decimal), not 'zz' | - | --window-id zz"
    "255 | not '0' | - | --window-id 0"
    "255 | not '0x' | - | --window-id 0x"
    "255 | not '12abc' | - | --window-id 12abc"
    "255 | not '0x100000000' | - | --window-id 0x100000000"
    "255 | --window-id names no window (0x1ffffff0) | - | --window-id 0x1ffffff0"
    "255 | '/p 5' and '--window-id' cannot be used together | - | /p 5 --window-id 5"
    "255 | '--window-id' and '--window-id' cannot be used together | - | --window-id 5 --window-id 6"
    "255 | '/s' and '--root' cannot be used together | - | /s --root"
    "255 | unexpected argument '/s' after the options | - | --root /s"
    "255 | --root takes no value | - | --root=1"
    "255 | unknown option --frobnicate | - | --frobnicate 5"
    "255 | unknown option --frobnicate | - | --root --frobnicate"
    "255 | '/x' is neither a mode nor an option | - | /x"
    "255 | XSCREENSAVER_WINDOW is not a window id: 'zz' | XSCREENSAVER_WINDOW=zz | --root"
    "255 | XSCREENSAVER_WINDOW names no window (0x1ffffff0) | XSCREENSAVER_WINDOW=0x1ffffff0 |"
    "1 | cannot open the X display | DISPLAY=:9999 | --root"
  )
  local c code message assignment arguments lines
  for c in "${cases[@]}"; do
    IFS='|' read -r code message assignment arguments <<<"$c"
    code=${code// /}
    message=${message# }
    message=${message% }
    assignment=${assignment// /}
    arguments=${arguments# }
    # shellcheck disable=SC2086  # the case's words
    if [ "$assignment" = - ]; then
      timeout 5 env -u XSCREENSAVER_WINDOW "$zof" $arguments >"$work/bad.stdout" 2>"$work/bad.stderr"
    else
      timeout 5 env "$assignment" "$zof" $arguments >"$work/bad.stdout" 2>"$work/bad.stderr"
    fi
    local got=$?
    local what="$assignment zof $arguments"
    [ "$got" = "$code" ] || fail "$what exited with $got, not $code: $(cat "$work/bad.stderr")"
    lines=$(wc -l <"$work/bad.stderr")
    [ "$lines" = 1 ] || fail "$what wrote $lines lines on stderr, not one: $(cat "$work/bad.stderr")"
    grep -q '^zof: ' "$work/bad.stderr" || fail "$what: the message does not start with 'zof: '"
    grep -qF -- "$message" "$work/bad.stderr" ||
      fail "$what: the message is '$(cat "$work/bad.stderr")', without '$message'"
    [ -s "$work/bad.stdout" ] && fail "$what wrote on stdout: $(cat "$work/bad.stdout")"
  done
}

cases=(
  window_id_and_xscreensaver_window_are_drawn_into
  root_is_drawn_on_without_a_window_of_its_own
  help_prints_every_mode_and_option
  bad_values_give_their_message_and_exit_code
)
for current_case in "${cases[@]}"; do
  "$current_case"
done
current_case=end
if [ -s "$work/zof.stderr" ]; then
  fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
fi
[ "$failures" -eq 0 ] && note "all cases passed"
exit $((failures > 0))
