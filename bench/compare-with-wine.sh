#!/usr/bin/env bash
# Frame times of our software GDI beside Wine's, a mature software rasterizer: zof-render and
# zof-render.exe under Wine, run back to back with the same seed, size and settings, each over
# one whole cycle of the shore's waves (which spans the slowest twinkle too). Prints one table:
# the medians and 95th percentiles of RenderFrame and the ratio of the medians, ours over
# Wine's. A measurement on a shared machine, not a test: it fails only when a program does.
#   compare-with-wine.sh <zof-render> <zof-render.exe> [--sizes WxH,WxH...] [--frames N]
set -uo pipefail
# shellcheck source=../tests/lib/wine.sh
. "$(dirname "$0")/../tests/lib/wine.sh"

[ $# -ge 2 ] || fail_setup "usage: compare-with-wine.sh <zof-render> <zof-render.exe> [--sizes WxH,...] [--frames N]"
if ! inside_xvfb; then
  [ -x "$1" ] || fail_setup "no Linux zof-render at $1"
  [ -f "$2" ] || fail_setup "no zof-render.exe at $2: build the Windows target first (./dev build)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth timeout
# Any window, even the hidden one the renderer draws on, needs Wine's X11 driver. The screen is
# as large as the largest size measured.
rerun_under_xvfb 3840x2160 -- "$@"

linux_render=$1
windows_render=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
sizes=1024x768,1920x1080,3840x2160
frames=103
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    *) fail_setup "unknown argument: $1" ;;
  esac
done

make_work_folder zof-bench
# Neither build may read a settings file of the user's: Linux reads this empty folder, and the
# new prefix's Windows directory holds no KivScrSvr.ini.
export ZOF_CONFIG_DIR=$work/config
mkdir -p "$ZOF_CONFIG_DIR"
fresh_wine_prefix

seed=1
scenes=("shore|--set BackType=1" "space|--set BackType=2" "earth|--set BackType=3"
  "random|--set BackType=4")
settings=("default|" "max|--set LineNum=255 --set CircleNum=200 --set StarNum=200 --set GStarNum=200")

# "frames=N median_ms=X p95_ms=Y max_ms=Z" to "X Y".
timesOf() { sed -n 's/.*median_ms=\([0-9.]*\) p95_ms=\([0-9.]*\).*/\1 \2/p' <<<"$1"; }

row() { printf '%-8s %-10s %-8s %10s %10s %10s %10s %10s\n' "$@"; }

# One row of the table: both programs on the same frames, one after the other.
#   compare_frame_times <scene> <size> <settings> <arguments>
compare_frame_times() {
  local scene=$1 size=$2 setting=$3 arguments=$4 ours theirs ours_status theirs_status
  local ours_median ours_p95 wine_median wine_p95 ratio
  # shellcheck disable=SC2086  # the arguments are lists of words
  ours=$(timeout 600 "$linux_render" $arguments 2>&1)
  ours_status=$?
  # shellcheck disable=SC2086
  theirs=$(timeout 600 "$wine" "$windows_render" $arguments 2>&1 | tr -d '\r')
  theirs_status=${PIPESTATUS[0]}
  read -r ours_median ours_p95 <<<"$(timesOf "$ours")"
  read -r wine_median wine_p95 <<<"$(timesOf "$theirs")"
  if [ "$ours_status" -ne 0 ] || [ -z "${ours_median:-}" ] || [ "$theirs_status" -ne 0 ] ||
    [ -z "${wine_median:-}" ]; then
    fail "$scene $size $setting: zof-render: $ours; zof-render.exe: $theirs"
    return
  fi
  ratio=$(awk -v a="$ours_median" -v b="$wine_median" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  row "$scene" "$size" "$setting" "$ours_median" "$ours_p95" "$wine_median" "$wine_p95" "$ratio"
}

row scene size settings ours_ms ours_p95 wine_ms wine_p95 ours/wine
for size in ${sizes//,/ }; do
  for setting in "${settings[@]}"; do
    IFS='|' read -r setting_name setting_arguments <<<"$setting"
    for scene in "${scenes[@]}"; do
      IFS='|' read -r scene_name scene_arguments <<<"$scene"
      compare_frame_times "$scene_name" "$size" "$setting_name" \
        "--size $size --frames $frames --seed $seed $scene_arguments $setting_arguments --bench"
    done
  done
done
exit $((failures > 0))
