#!/usr/bin/env bash
# What reaches the screen is what zof-render draws: the full-screen saver, seeded as zof-render is
# and stopped right after a frame, must show that frame of zof-render's pixel for pixel, so that
# no area that changed was left unshown and no area shown was stale. With MIT-SHM and without,
# for every background, with the default settings and the dialog's largest counts.
#   zof-screen-frames-test.sh ZOF ZOF_RENDER FRAME_STOP_PROBE
set -uo pipefail
zof=$1
zof_render=$2
probe=$3

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools xvfb-run import convert compare realpath

size=1920x1080
if ! inside_xvfb; then
  status=0
  ZOF_TEST_SERVER=shared run_self_under_xvfb --seconds 240 "$size" -- "$@" || status=1
  ZOF_TEST_SERVER=plain run_self_under_xvfb --seconds 240 "$size" -extension MIT-SHM -- "$@" ||
    status=1
  exit $status
fi

case_tag="[$ZOF_TEST_SERVER] "
probe=$(realpath "$probe")
make_work_folder zof-screen-frames
# The saver stops after this many puts and fills made and synchronised: about as many frames, a
# few more when frames changed nothing, a few fewer when the window was also shown whole on
# being exposed.
stop_after=40
earlier=10
later=20
seed=1234567

# The pixels of a picture, as one line to compare.
pixels_of() { convert "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

# Stopped by SIGSTOP: the third field of its stat.
is_stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; }

#   screen_shows_the_frame <BackType> [KEY=VALUE...]
screen_shows_the_frame() {
  local back_type=$1 folder setting
  shift
  folder=$work/$ZOF_TEST_SERVER-$back_type-$#
  mkdir -p "$folder/config"
  {
    printf '[KivScrnSvr]\r\nBackType=%s\r\n' "$back_type"
    for setting in "$@"; do printf '%s\r\n' "$setting"; done
  } >"$folder/config/KivScrSvr.ini"
  ZOF_CONFIG_DIR=$folder/config ZOF_PROBE_TIME=$seed ZOF_PROBE_FRAMES=$stop_after \
    LD_PRELOAD=$probe "$zof" /s 2>>"$work/zof.stderr" &
  local pid=$!
  track "$pid"
  if ! wait_until 15000 is_stopped "$pid"; then
    fail "the saver did not reach frame $stop_after within 15 s"
    return 1
  fi
  import -window root "$folder/screen.png" 2>/dev/null || { fail "no screenshot"; return 1; }
  kill -TERM "$pid"
  kill -CONT "$pid"
  wait_for_exit "$pid" 5000 || fail "SIGTERM did not end the saver within 5 s"
  "$zof_render" --size "$size" --frames $((stop_after + later)) --seed "$seed" \
    --ini "$folder/config/KivScrSvr.ini" --out "$folder/frames" >/dev/null ||
    { fail "zof-render failed"; return 1; }
  local screen frame index
  screen=$(pixels_of "$folder/screen.png")
  for ((index = stop_after - earlier; index < stop_after + later; ++index)); do
    frame=$(printf '%s/frames/frame-%05d.png' "$folder" "$index")
    if [ "$(pixels_of "$frame")" = "$screen" ]; then
      note "the screen shows frame $index"
      return 0
    fi
  done
  frame=$(printf '%s/frames/frame-%05d.png' "$folder" "$stop_after")
  fail "the screen is none of zof-render's frames $((stop_after - earlier)) to" \
    "$((stop_after + later - 1)); $(compare -metric AE "$folder/screen.png" "$frame" null: 2>&1)" \
    "pixels differ from frame $stop_after: $folder"
}

largest='LineNum=255 CircleNum=200 StarNum=200 GStarNum=200'
run_named_case "the shore" screen_shows_the_frame 1
run_named_case "space" screen_shows_the_frame 2
run_named_case "the earth" screen_shows_the_frame 3
# shellcheck disable=SC2086  # one setting a word
run_named_case "the shore with the largest counts" screen_shows_the_frame 1 $largest
# shellcheck disable=SC2086
run_named_case "space with the largest counts" screen_shows_the_frame 2 $largest
# shellcheck disable=SC2086
run_named_case "the earth with the largest counts" screen_shows_the_frame 3 $largest
finish_cases
