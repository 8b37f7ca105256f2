#!/usr/bin/env bash
# The two builds draw the same frames: zof-render on our software GDI and zof-render.exe on
# Wine's GDI, with the same arguments, compared pixel by pixel. Prints the share of identical
# pixels of every frame. It fails on what the conformance tests fail on: a difference off the
# shapes' edges. Where both rasterizers may fairly place a boundary, they may disagree.
#   frames-agree.sh <zof-render> <zof-render.exe> <zof-compare-frames> <output folder>
# The output folder keeps both builds' frames of every case that differs at all, with a map of
# the differences, so that edge disagreements can be looked at too.
set -uo pipefail
# shellcheck source=../../lib/wine.sh
. "$(dirname "$0")/../../lib/wine.sh"

[ $# -eq 4 ] || fail_setup "usage: frames-agree.sh <zof-render> <zof-render.exe> <zof-compare-frames> <output folder>"
if ! inside_xvfb; then
  [ -x "$1" ] || fail_setup "no Linux zof-render at $1"
  [ -x "$3" ] || fail_setup "no zof-compare-frames at $3"
  [ -f "$2" ] || fail_setup "no zof-render.exe at $2: build the Windows target first (./dev build)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth convert compare timeout
# The Windows renderer draws on a hidden window, and any window needs Wine's X11 driver.
rerun_under_xvfb --seconds 120 1024x768 -- "$@"

linux_render=$1
windows_render=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
compare_frames=$3
mkdir -p "$4"
output=$(cd "$4" && pwd)
rm -rf "${output:?}"/*

make_work_folder zof-frames
# Neither build may read a settings file of the user's: Linux reads this empty folder, and the
# new prefix's Windows directory holds no KivScrSvr.ini.
export ZOF_CONFIG_DIR=$work/config
mkdir -p "$ZOF_CONFIG_DIR"
fresh_wine_prefix

width=320
height=240
frames=5
common="--size ${width}x$height --frames $frames --seed 7"

# Both builds render the frames; each frame's share of identical pixels, its differing pixels and
# how many of those lie on shapes' edges are noted, in the order of the frames.
#   frames_agree <name> <arguments after the common ones>
frames_agree() {
  local name=$1 arguments=$2 folder frame linux windows line status differs=false off_edges=false
  local share differing on_edges shares=() differing_counts=() edge_counts=()
  folder=$work/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-')
  # shellcheck disable=SC2086  # the arguments are lists of words
  if ! "$linux_render" $common $arguments --out "$folder/linux" >"$work/linux.log" 2>&1; then
    fail "zof-render failed: $(cat "$work/linux.log")"
    return
  fi
  # shellcheck disable=SC2086
  if ! timeout 30 "$wine" "$windows_render" $common $arguments --out "Z:$folder/windows" \
    >"$work/windows.log" 2>&1; then
    fail "zof-render.exe failed under Wine: $(cat "$work/windows.log")"
    return
  fi
  for ((frame = 0; frame < frames; ++frame)); do
    linux=$folder/linux/frame-0000$frame.png
    windows=$folder/windows/frame-0000$frame.bmp
    if ! convert "$linux" "rgb:$folder/linux-$frame.rgb" 2>"$work/convert.log" ||
      ! convert "$windows" "rgb:$folder/windows-$frame.rgb" 2>>"$work/convert.log"; then
      fail "frame $frame is missing or unreadable: $(cat "$work/convert.log")"
      continue
    fi
    line=$("$compare_frames" "$width" "$height" "$folder/linux-$frame.rgb" "$folder/windows-$frame.rgb")
    status=$?
    read -r share differing on_edges < <(sed -E 's/.*\(([0-9.]+%)\), differing ([0-9]+), of which on shape edges ([0-9]+).*/\1 \2 \3/' <<<"$line")
    shares+=("$share") differing_counts+=("$differing") edge_counts+=("$on_edges")
    [ "$status" -eq 0 ] || off_edges=true
    [[ $line == *"differing 0,"* ]] || {
      differs=true
      compare "$linux" "$windows" "$folder/differences-$frame.png" 2>/dev/null
    }
  done
  note "frames identical ${shares[*]}; differing pixels ${differing_counts[*]}, of them on shapes' edges ${edge_counts[*]}"
  rm -f "$folder"/*.rgb
  if $differs; then
    cp -r "$folder" "$output/"
  fi
  if $off_edges; then
    fail "the builds' frames differ off the shapes' edges; both and the differences are in $output/$(basename "$folder")"
  fi
  return 0
}

cases=(
  # name                      | arguments after the common ones
  "shore|--set BackType=1"
  "space|--set BackType=2"
  "earth|--set BackType=3"
  "random background|--set BackType=4"
  "many lines and circles|--set BackType=2 --set LineNum=60 --set LineDist=3 --set CircleNum=40"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name arguments <<<"$entry"
  run_named_case "$name" frames_agree "$name" "$arguments"
done
finish_cases
