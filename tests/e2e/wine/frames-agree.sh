#!/usr/bin/env bash
# The two builds draw the same frames: zof-render on our software GDI and zof-render.exe on
# Wine's GDI, with the same arguments, compared pixel by pixel. Prints the share of identical
# pixels of every frame. It fails on what the conformance tests fail on: a difference off the
# shapes' edges. Where both rasterizers may fairly place a boundary, they may disagree.
#   frames-agree.sh <zof-render> <zof-render.exe> <zof-compare-frames> <output folder>
# The output folder keeps both builds' frames of every case that differs at all, with a map of
# the differences, so that edge disagreements can be looked at too.
set -uo pipefail
# shellcheck source=wine-setup.sh
. "$(dirname "$0")/wine-setup.sh"

[ $# -eq 4 ] || fail_setup "usage: frames-agree.sh <zof-render> <zof-render.exe> <zof-compare-frames> <output folder>"

if [ -z "${ZOF_WINE_INSIDE_XVFB:-}" ]; then
  [ -x "$1" ] || fail_setup "no Linux zof-render at $1"
  [ -x "$3" ] || fail_setup "no zof-compare-frames at $3"
  [ -f "$2" ] || fail_setup "no zof-render.exe at $2: build the Windows target first (./dev build)"
  require_wine_and "xvfb xauth imagemagick coreutils" xvfb-run Xvfb xauth convert compare timeout
  export ZOF_WINE_INSIDE_XVFB=1
  # The Windows renderer draws on a hidden window, and any window needs Wine's X11 driver.
  exec timeout --kill-after=10 120 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

linux_render=$1
windows_render=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
compare_frames=$3
mkdir -p "$4"
output=$(cd "$4" && pwd)
rm -rf "${output:?}"/*

start_fresh_prefix zof-frames

width=320
height=240
frames=5
common="--size ${width}x$height --frames $frames --seed 7"
cases=(
  # name                      | arguments after the common ones
  "shore|--set BackType=1"
  "space|--set BackType=2"
  "earth|--set BackType=3"
  "random background|--set BackType=4"
  "many lines and circles|--set BackType=2 --set LineNum=60 --set LineDist=3 --set CircleNum=40"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name arguments <<<"$entry"
  folder=$work/$(printf '%s' "$name" | tr -c 'A-Za-z0-9' '-')
  # shellcheck disable=SC2086  # the arguments are lists of words
  if ! "$linux_render" $common $arguments --out "$folder/linux" >"$work/linux.log" 2>&1; then
    echo "FAIL [$name]: zof-render failed: $(cat "$work/linux.log")" >&2
    failures=$((failures + 1))
    continue
  fi
  # shellcheck disable=SC2086
  if ! timeout 30 "$wine" "$windows_render" $common $arguments --out "Z:$folder/windows" \
    >"$work/windows.log" 2>&1; then
    echo "FAIL [$name]: zof-render.exe failed under Wine: $(cat "$work/windows.log")" >&2
    failures=$((failures + 1))
    continue
  fi
  differs=false
  off_edges=false
  for ((frame = 0; frame < frames; ++frame)); do
    linux=$folder/linux/frame-0000$frame.png
    windows=$folder/windows/frame-0000$frame.bmp
    if ! convert "$linux" "rgb:$folder/linux-$frame.rgb" 2>"$work/convert.log" ||
      ! convert "$windows" "rgb:$folder/windows-$frame.rgb" 2>>"$work/convert.log"; then
      echo "FAIL [$name]: frame $frame is missing or unreadable: $(cat "$work/convert.log")" >&2
      off_edges=true
      continue
    fi
    line=$("$compare_frames" "$width" "$height" "$folder/linux-$frame.rgb" "$folder/windows-$frame.rgb")
    status=$?
    echo "[$name] frame $frame: $line"
    [ "$status" -eq 0 ] || off_edges=true
    [[ $line == *"differing 0,"* ]] || {
      differs=true
      compare "$linux" "$windows" "$folder/differences-$frame.png" 2>/dev/null
    }
  done
  rm -f "$folder"/*.rgb
  if $differs; then
    cp -r "$folder" "$output/"
  fi
  if $off_edges; then
    failures=$((failures + 1))
    echo "FAIL [$name]: the builds' frames differ off the shapes' edges; both and the differences are in $output/$(basename "$folder")" >&2
  fi
done

if [ "$failures" -eq 0 ]; then
  echo "zof-render and zof-render.exe agree: no frame differs off a shape's edge"
fi
exit $((failures > 0))
