#!/usr/bin/env bash
# zof on X screens whose default visual holds no 24-bit pixels. On a 16-bit screen the full-screen
# saver makes its window with a TrueColor visual of 24 or 32 bits that the server offers beside
# the default, while a preview, --window-id and --root draw into the 16-bit windows they are
# given, the same picture as zof-render's to within the 565 rounding. On an 8-bit screen every
# mode says that it cannot draw there.
#   zof-depth16-test.sh ZOF ZOF_RENDER PARENT_WINDOW
set -uo pipefail
zof=$1
zof_render=$2
parent_window=$3

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools xvfb-run xdotool xwininfo xdpyinfo import convert compare identify

screen_geometry=1024x768
if ! inside_xvfb; then
  status=0
  for depth in 16 8; do
    ZOF_TEST_SERVER=$depth run_self_under_xvfb --seconds 150 "${screen_geometry}x$depth" -wr -noreset \
      -- "$@" || status=1
  done
  exit $status
fi

case_tag="[$ZOF_TEST_SERVER bits] "
make_work_folder "zof-depth$ZOF_TEST_SERVER"
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
unset XSCREENSAVER_WINDOW

becomes_drawn() {
  local geometry=$1 name=$2
  wait_until "$patience_ms" eval 'screenshot "$name" && is_drawn "$shot" "$geometry"'
}
stopped() { ! running "$1"; }

start_zof() {
  "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
}

end_zof() {
  local how=$1
  shift
  "$@"
  if ! wait_until "$patience_ms" stopped "$zof_pid"; then
    fail "zof still runs $patience_text after $how"
    kill -9 "$zof_pid" 2>/dev/null
    return
  fi
  wait "$zof_pid"
  local code=$?
  [ "$code" = 0 ] || fail "zof exited with $code after $how, not 0"
}

start_parent() { start_parent_window "$parent_window" "$@"; }
end_parent() { end_parent_window; }

# "depth class" of a window, as xwininfo reports them.
visual_of() {
  xwininfo -id "$1" | awk '/Depth:/ { depth = $2 } /Visual Class:/ { class = $3 } END { print depth, class }'
}

server_offers_a_16_bit_default_and_32_bit_truecolor() {
  local info
  info=$(xdpyinfo)
  grep -q 'depth of root window: *16 planes' <<<"$info" || fail "the root window is not 16 bits deep"
  # Xvfb offers depth-32 TrueColor visuals on a 16-bit screen (for Composite's translucent
  # windows); these are the ones the saver's own window can take.
  awk '/class:/ { class = $2 } /depth:/ { depth = $2 } /red, green, blue masks:/ {
         if (class == "TrueColor" && (depth == 24 || depth == 32) && $5 == "0xff0000,") found = 1 }
       END { exit !found }' <<<"$info" ||
    fail "the server offers no 24 or 32-bit TrueColor visual beside its 16-bit default"
}

full_screen_takes_a_truecolor_visual_of_24_or_32_bits() {
  start_zof /s
  local window=
  wait_until "$patience_ms" eval 'window=$(xwininfo -root -children | awk "/\"Zof\"/ { print \$1 }"); [ -n "$window" ]' ||
    { fail "zof /s showed no window"; return; }
  local visual
  visual=$(visual_of "$window")
  case $visual in
    "24 TrueColor" | "32 TrueColor") note "zof /s took a $visual visual" ;;
    *) fail "the full-screen window is '$visual', not 24 or 32-bit TrueColor" ;;
  esac
  becomes_drawn "$screen_geometry+0+0" full-screen || fail "zof /s did not draw the screen: $shot"
  end_zof "a key" xdotool key a
}

# The earth with no circles, stars or lines: below the chick's path, the ground and the fence
# are the same in every frame and for every seed, so zof-render's frame shows what the screen
# must show.
still_part=1024x300+0+450
write_still_settings() {
  mkdir -p "$ZOF_CONFIG_DIR"
  printf '[KivScrnSvr]\r\nLineNum=0\r\nCircleNum=0\r\nBackType=3\r\nStarNum=0\r\nGStarNum=0\r\n' \
    >"$ZOF_CONFIG_DIR/KivScrSvr.ini"
}

# The largest difference of each channel, red green blue, between two pictures' still parts.
channel_differences() {
  convert "$1" "$2" -crop "$still_part" +repage -compose difference -composite -separate \
    -format '%[fx:round(maxima*255)] ' info: 2>/dev/null
}

# Whether a picture of the screen holds zof-render's frame, packed into 565 and back: red and
# blue lose their 3 low bits, green its 2, whatever way the screenshot widens them again.
differences=
shows_the_rendered_frame() {
  differences=$(channel_differences "$1" "$work/rendered/frame-00000.png")
  local red green blue
  read -r red green blue <<<"$differences"
  [ -n "${blue:-}" ] && [ "$red" -le 8 ] && [ "$green" -le 4 ] && [ "$blue" -le 8 ]
}

# zof's modes that draw into a 16-bit window that another program made: the preview in its
# child window, --window-id and --root right in it.
windows_of_others_are_drawn_in_565() {
  write_still_settings
  "$zof_render" --size "$screen_geometry" --frames 1 --seed 1 --out "$work/rendered" >/dev/null ||
    { fail "zof-render could not render the frame to compare with"; return; }
  [ "$(convert "$work/rendered/frame-00000.png" -crop "$still_part" +repage -format '%k' info:)" -gt 10 ] ||
    fail "the still part of the frame is too plain to show anything"
  local cases=("/p {dec}" "--window-id {hex}" "--root")
  local c words name
  for c in "${cases[@]}"; do
    name=$(tr -cs 'a-z' '-' <<<"$c")
    start_parent "$screen_geometry+0+0" || return
    words=${c//\{dec\}/$parent_id}
    words=${words//\{hex\}/$(printf '0x%x' "$parent_id")}
    [ "$c" = "--root" ] && end_parent
    # shellcheck disable=SC2086  # the case's words
    start_zof $words
    if [ "$c" = "/p {dec}" ]; then
      local child=
      wait_until "$patience_ms" eval 'child=$(xwininfo -children -id "$parent_id" | awk "/\"Zof\"/ { print \$1 }"); [ -n "$child" ]' ||
        { fail "zof $words showed no child window"; continue; }
      [ "$(visual_of "$child")" = "16 TrueColor" ] ||
        fail "the preview's window is '$(visual_of "$child")', not the parent's 16-bit TrueColor"
    fi
    becomes_drawn "$still_part" "$name" || fail "zof $words did not draw: $shot"
    if wait_until "$patience_ms" eval 'screenshot "$name" && shows_the_rendered_frame "$shot"'; then
      note "zof $words: the largest differences from zof-render's frame, red green blue: $differences"
    else
      fail "zof $words does not show zof-render's picture to within 565 (largest differences" \
        "red green blue: $differences): $shot"
    fi
    end_zof SIGTERM kill -TERM "$zof_pid"
    [ "$c" = "--root" ] || end_parent
  done
  rm -f "$ZOF_CONFIG_DIR/KivScrSvr.ini"
}

# On an 8-bit screen there is no visual to draw on; each mode says so, in one line, and exits 1.
eight_bit_visuals_are_refused_with_a_message() {
  local cases=("/s" "--root" "/p {dec}" "--window-id {dec}")
  local c words
  for c in "${cases[@]}"; do
    start_parent || return
    words=${c//\{dec\}/$parent_id}
    # shellcheck disable=SC2086  # the case's words
    timeout "$patience_seconds" "$zof" $words 2>"$work/refused.stderr"
    local code=$?
    [ "$code" = 1 ] || fail "zof $words exited with $code, not 1"
    [ "$(wc -l <"$work/refused.stderr")" = 1 ] &&
      grep -q "^zof: the window's visual (class 3, depth 8, .*) is neither" "$work/refused.stderr" ||
      fail "zof $words said '$(cat "$work/refused.stderr")'"
    end_parent
  done
}

zof_wrote_nothing_on_stderr() {
  [ ! -s "$work/zof.stderr" ] || fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
}

if [ "$ZOF_TEST_SERVER" = 16 ]; then
  run_case server_offers_a_16_bit_default_and_32_bit_truecolor
  run_case full_screen_takes_a_truecolor_visual_of_24_or_32_bits
  run_case windows_of_others_are_drawn_in_565
else
  run_case eight_bit_visuals_are_refused_with_a_message
fi
run_case zof_wrote_nothing_on_stderr
finish_cases
