#!/usr/bin/env bash
# zof's options on an X server. xscreensaver's: --window-id, hexadecimal and decimal, draws into
# the given window, also beside --root or /s as xscreensaver-settings' preview runs it, and
# XSCREENSAVER_WINDOW into the one it names, with /s, --root or no arguments; --root draws on
# the root window without a window of its own and gives the root its background back. The
# setting options: each one shows on the screen what the settings file alone never gives, and
# leaves the file as it was. --help prints the usage, and each bad value has its one-line
# message and exit code.
#   zof-options-test.sh ZOF PARENT_WINDOW ZOF_RENDER
set -uo pipefail
zof=$1
parent_window=$2
zof_render=$3

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools xvfb-run xdotool xwininfo import convert cmp

# A white root (-wr), against which every frame of the saver shows. The setting options are
# shown on a smaller screen, whose frames zof-render renders quickly for comparison.
if ! inside_xvfb; then
  status=0
  ZOF_TEST_SERVER=modes run_self_under_xvfb --seconds 150 1024x768 -wr -noreset -- "$@" || status=1
  ZOF_TEST_SERVER=settings run_self_under_xvfb --seconds 150 640x480 -wr -noreset -- "$@" || status=1
  exit $status
fi
screen_geometry=$ZOF_XVFB_SCREEN

case_tag="[$ZOF_TEST_SERVER] "
make_work_folder zof-options
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
mkdir -p "$ZOF_CONFIG_DIR"

becomes() {
  local look=$1 geometry=$2 name=$3
  wait_until "$patience_ms" eval 'screenshot "$name" && is_'"$look"' "$shot" "$geometry"'
}
saver_windows() { xwininfo -root -tree | grep -c '"Zof"'; }
stopped() { ! running "$1"; }

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
}

parent_area=200x150+40+30
# A parent window of the default size and place, or of the geometry given.
start_parent() { start_parent_window "$parent_window" "$@"; }
end_parent() { end_parent_window; }

# Ends zof with SIGTERM and checks that it exits 0 within a few seconds.
end_with_sigterm() {
  kill -TERM "$zof_pid"
  if ! wait_until "$patience_ms" stopped "$zof_pid"; then
    fail "$1: zof still runs $patience_text after SIGTERM"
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
  track "$zof_pid"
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
  track "$zof_pid"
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
  [ ! -s "$work/help.stderr" ] || fail "zof --help wrote on stderr: $(cat "$work/help.stderr")"
  local word
  for word in "/s" "/p WINDOW" "/c" "--root" "--window-id" "--help, -h" "XSCREENSAVER_WINDOW" \
    "SIGTERM, SIGINT or SIGHUP" \
    "--lines N" "--line-spacing N" "--circles N" "--background shore|space|earth|random" \
    "--star-speed 1|2|3" "--stars N" "--fire-speed 1|2|3" "--earth-star-speed 1|2|3" \
    "--earth-stars N"; do
    grep -qF -- "$word" <<<"$usage" || fail "zof --help does not mention $word"
  done
  [ "$("$zof" -h 2>&1)" = "$usage" ] || fail "zof -h does not print what zof --help prints"
}

# Each case: the exit code, the words of the message, then the environment assignment or "-" and
# zof's arguments, split at " | ".
bad_values_give_their_message_and_exit_code() {
  local root
  root=$(($(xwininfo -root | awk '/Window id:/ { print $4 }')))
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
    "255 | the mode '/s' comes first, before the options | - | --root /s"
    "255 | the mode '/s' comes first, before the options | - | --lines 5 /s"
    "255 | '/p' takes the parent window's id in decimal, as Windows passes it, not '0x1a' | - | --x11 /p 0x1a"
    "255 | window $root is the root window, where a preview would cover the screen | - | /p $root"
    "255 | --version stands alone on the command line | - | --version extra"
    "255 | --version takes no value | - | --version=1"
    "255 | '--x11' and '--wayland' cannot be used together | - | --x11 --wayland /s"
    "255 | no display is set: neither DISPLAY nor WAYLAND_DISPLAY names one | -uDISPLAY | /s"
    "255 | no display is set: neither DISPLAY nor WAYLAND_DISPLAY names one | DISPLAY= | --root"
    "255 | no X display is set: DISPLAY names none | -uDISPLAY | --x11 /c"
    "255 | --root takes no value | - | --root=1"
    "255 | unknown option --frobnicate | - | --frobnicate 5"
    "255 | unknown option --frobnicate | - | --root --frobnicate"
    "255 | '/x' is neither a mode nor an option | - | /x"
    "255 | --lines takes a number from 0 to 255, not '256' | - | --root --lines 256"
    "255 | --lines takes a number from 0 to 255, not '300' | - | --root --lines 5 --lines 300"
    "255 | --line-spacing takes a number from 1 to 255, not '0' | - | /s --line-spacing 0"
    "255 | --circles takes a number from 0 to 200, not '201' | - | --circles=201"
    "255 | --background takes shore, space, earth or random, not 'sea' | - | --root --background sea"
    "255 | --background needs shore, space, earth or random | - | --root --background"
    "255 | --star-speed takes 1, 2 or 3, not '4' | - | --root --star-speed 4"
    "255 | --stars takes a number from 0 to 200, not '-1' | - | --root --stars -1"
    "255 | --fire-speed needs 1, 2 or 3 | - | --fire-speed --root"
    "255 | --earth-star-speed takes 1, 2 or 3, not 'fast' | - | --root --earth-star-speed fast"
    "255 | --earth-stars takes a number from 0 to 200, not '12abc' | - | --earth-stars 12abc"
    "255 | unknown option --LineNum (zof --help lists the options) | - | --root --LineNum 5"
    "255 | --lines takes a number from 0 to 255, not '256' | XSCREENSAVER_WINDOW=0x1ffffff0 | --lines 256"
    "255 | XSCREENSAVER_WINDOW is not a window id: 'zz' | XSCREENSAVER_WINDOW=zz | --root"
    "255 | XSCREENSAVER_WINDOW names no window (0x1ffffff0) | XSCREENSAVER_WINDOW=0x1ffffff0 |"
    "255 | cannot open the X display | DISPLAY=:9999 | --root"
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
      timeout "$patience_seconds" env -u XSCREENSAVER_WINDOW "$zof" $arguments >"$work/bad.stdout" 2>"$work/bad.stderr"
    else
      timeout "$patience_seconds" env "$assignment" "$zof" $arguments >"$work/bad.stdout" 2>"$work/bad.stderr"
    fi
    local got=$?
    local what="$assignment zof $arguments"
    [ "$got" = "$code" ] || fail "$what exited with $got, not $code: $(cat "$work/bad.stderr")"
    lines=$(wc -l <"$work/bad.stderr")
    [ "$lines" = 1 ] || fail "$what wrote $lines lines on stderr, not one: $(cat "$work/bad.stderr")"
    grep -q '^zof: ' "$work/bad.stderr" || fail "$what: the message does not start with 'zof: '"
    grep -qF -- "$message" "$work/bad.stderr" ||
      fail "$what: the message is '$(cat "$work/bad.stderr")', without '$message'"
    [ ! -s "$work/bad.stdout" ] || fail "$what wrote on stdout: $(cat "$work/bad.stdout")"
  done
}

# --- The setting options ---------------------------------------------------------------------

# Where the pictures of the settings are compared: the top right of the screen, above the
# visitor and right of the planet, or the bonfire below it. The chick cannot reach either in the
# time a case waits: it starts left of the screen and steps at most 3 pixels a frame.
top_right=185x100+455+10
bonfire=185x320+455+160
# Without a count or a curtain of their own, the frames hold nothing random besides the chick.
base_settings="LineNum=0 CircleNum=0 StarNum=0 GStarNum=0"

# Writes KivScrSvr.ini with the base settings and the given KEY=VALUE words, a later word for a
# key replacing an earlier one, in the CRLF lines of a file that the dialog wrote.
write_settings() {
  local -A value=()
  local order=() word key
  for word in $base_settings "$@"; do
    key=${word%%=*}
    [ -n "${value[$key]+set}" ] || order+=("$key")
    value[$key]=${word#*=}
  done
  {
    printf '[KivScrnSvr]\r\n'
    for key in "${order[@]}"; do printf '%s=%s\r\n' "$key" "${value[$key]}"; done
  } >"$ZOF_CONFIG_DIR/KivScrSvr.ini"
}

# The region of pictures as one line each, sorted: the hashes of its pixels (frames), or the
# colours it shows (any other kind).
#   region_of <kind> <region> <picture>...
region_of() {
  local kind=$1 region=$2
  shift 2
  # The region is cut from each picture as it is read, so that many frames never fill the memory.
  local cut=()
  local picture
  for picture in "$@"; do cut+=("${picture}[$region]"); done
  if [ "$kind" = frames ]; then
    convert "${cut[@]}" -format '%#\n' info:
  else
    convert "${cut[@]}" -append -unique-colors -depth 8 txt:- | awk 'NR > 1 { print $3 }'
  fi | sort -u
}

# zof-render's first `frames` frames of the screen, under the settings file and the options,
# as region_of writes them into `file`.
#   reference <kind> <frames> <region> <file> [option...]
reference() {
  local kind=$1 frames=$2 region=$3 file=$4
  shift 4
  local folder=$work/rendered
  rm -rf "$folder"
  "$zof_render" --size "$screen_geometry" --frames "$frames" --seed 1 --out "$folder" "$@" \
    >/dev/null 2>"$work/render.stderr" ||
    { fail "zof-render $* failed: $(cat "$work/render.stderr")"; return 1; }
  region_of "$kind" "$region" "$folder"/frame-*.png >"$file"
}

# Whether a screenshot's region shows what only the options give. For frames: a picture of
# zof-render's with the options that the file alone never gives; for colours: a colour of
# those; for random colours, which no two runs share: any colour that the file's frames never
# show.
shows_the_options() {
  local name=$1 kind=$2 region=$3
  screenshot "$name" || return 1
  if [ "$kind" = random-colours ]; then
    comm -23 <(region_of "$kind" "$region" "$shot") "$work/file-alone" | grep -q .
  else
    comm -12 <(region_of "$kind" "$region" "$shot") "$work/options-only" | grep -q .
  fi
}

# Each case: how the region is compared; how many of zof-render's first frames are compared
# (whole cycles of the waves, twinkles and curtain, so that every later frame is among them, or
# the first seconds', in which the option already shows); the region; the settings in the file;
# and zof's setting options. Split at " | ". The window shows the option as soon as one
# screenshot holds what only the option gives.
setting_options_show_over_the_file_and_leave_it_as_it_was() {
  local cases=(
    "frames | 60 | $top_right | BackType=3 | --lines 5"
    "frames | 30 | $top_right | BackType=3 LineNum=3 LineDist=20 | --line-spacing 100"
    "random-colours | 20 | $top_right | BackType=3 | --circles 200"
    "frames | 104 | $top_right | BackType=3 | --background shore"
    "frames | 104 | $top_right | BackType=1 | --background space"
    "frames | 1 | $top_right | BackType=2 | --background earth"
    "colours | 63 | $top_right | BackType=2 StarNum=200 StarSpeed=1 | --star-speed 3"
    "colours | 41 | $top_right | BackType=2 | --stars 200"
    "frames | 150 | $bonfire | BackType=1 FireSpeed=3 | --fire-speed 1"
    "colours | 63 | $top_right | BackType=3 GStarNum=200 GStarSpeed=1 | --earth-star-speed 2"
    "colours | 41 | $top_right | BackType=3 | --earth-stars 200"
  )
  local c kind frames region settings options name
  for c in "${cases[@]}"; do
    IFS='|' read -r kind frames region settings options <<<"$c"
    kind=${kind// /}
    frames=${frames// /}
    region=${region// /}
    settings=$(echo $settings)  # without the blanks around the words
    options=${options# }
    name=$(tr -cs 'a-z0-9' '-' <<<"$options")
    # shellcheck disable=SC2086  # the case's words
    write_settings $settings
    cp "$ZOF_CONFIG_DIR/KivScrSvr.ini" "$work/settings-before"
    reference "$kind" "$frames" "$region" "$work/file-alone" || continue
    # shellcheck disable=SC2086
    reference "$kind" "$frames" "$region" "$work/with-options" $options || continue
    comm -23 "$work/with-options" "$work/file-alone" >"$work/options-only"
    if [ ! -s "$work/options-only" ]; then
      fail "$options: zof-render shows nothing in $region that '$settings' does not"
      continue
    fi
    start_parent "$screen_geometry+0+0" || return
    # shellcheck disable=SC2086
    env -u XSCREENSAVER_WINDOW "$zof" --window-id "$(printf '0x%x' "$parent_id")" $options \
      2>>"$work/zof.stderr" &
    zof_pid=$!
    track "$zof_pid"
    if wait_until "$patience_ms" shows_the_options "$name" "$kind" "$region"; then
      note "$options over '$settings'"
    else
      fail "$options: the window never showed in $region what only the option gives over" \
        "'$settings': $shot"
    fi
    end_with_sigterm "zof $options"
    cmp -s "$work/settings-before" "$ZOF_CONFIG_DIR/KivScrSvr.ini" ||
      fail "$options: KivScrSvr.ini changed: $(od -c "$ZOF_CONFIG_DIR/KivScrSvr.ini" | head -n 5)"
    [ "$(ls "$ZOF_CONFIG_DIR")" = KivScrSvr.ini ] ||
      fail "$options: the settings folder holds $(ls "$ZOF_CONFIG_DIR" | tr '\n' ' ')"
    end_parent
  done
  rm -f "$ZOF_CONFIG_DIR/KivScrSvr.ini"
}

zof_wrote_nothing_on_stderr() {
  [ ! -s "$work/zof.stderr" ] || fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
}

if [ "$ZOF_TEST_SERVER" = modes ]; then
  run_case window_id_and_xscreensaver_window_are_drawn_into
  run_case root_is_drawn_on_without_a_window_of_its_own
  run_case help_prints_every_mode_and_option
  run_case bad_values_give_their_message_and_exit_code
else
  run_case setting_options_show_over_the_file_and_leave_it_as_it_was
fi
run_case zof_wrote_nothing_on_stderr
finish_cases
