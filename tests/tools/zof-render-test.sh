#!/usr/bin/env bash
# Runs zof-render as a user would: bad arguments end with code 2 and one line on stderr, --out
# writes one PNG per frame, --bench prints its one line.
#   zof-render-test.sh <zof-render>
set -uo pipefail
# shellcheck source=../lib/common.sh
. "$(dirname "$0")/../lib/common.sh"
[ $# -eq 1 ] || fail_setup "usage: zof-render-test.sh <zof-render>"
[ -x "$1" ] || fail_setup "no zof-render at $1"
require_tools od
render=$1
make_work_folder zof-render
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings

#   refused <argument>...
refused() {
  "$render" "$@" >"$work/stdout" 2>"$work/stderr"
  local code=$?
  [ "$code" -eq 2 ] || fail "exited with $code, not 2"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "did not print one line on stderr: $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "printed on stdout: $(cat "$work/stdout")"
}
bad_arguments=(
  "--size 0x48"
  "--size 64"
  "--size 64x48x2"
  "--frames"
  "--frames 0"
  "--every -1"
  "--seed 4294967296"
  "--set Unknown=1"
  "--set LineNum"
  "--set LineNum=ten"
  "--ini $work/missing.ini"
  "--unknown"
  "stray"
)

three_frames_are_three_png_files() {
  if ! "$render" --frames 3 --out "$work/frames" --size 64x48 --seed 1; then
    fail "--frames 3 --out exited with $?"
    return
  fi
  local n file
  for n in 00000 00001 00002; do
    file=$work/frames/frame-$n.png
    [ "$(head -c 8 "$file" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "$file is not a PNG"
  done
  [ ! -e "$work/frames/frame-00003.png" ] || fail "--frames 3 wrote a fourth frame"
}

bench_prints_one_line_of_frame_times() {
  local line
  line=$("$render" --frames 5 --size 64x48 --bench)
  [[ $line =~ ^frames=5\ median_ms=[0-9]+\.[0-9]+\ p95_ms=[0-9]+\.[0-9]+\ max_ms=[0-9]+\.[0-9]+$ ]] ||
    fail "--bench printed '$line'"
}

for arguments in "${bad_arguments[@]}"; do
  # shellcheck disable=SC2086  # each case is a list of words
  run_named_case "'$arguments' is refused" refused $arguments
done
run_named_case "--frames 3 --out writes three PNG files" three_frames_are_three_png_files
run_named_case "--bench prints one line of frame times" bench_prints_one_line_of_frame_times
finish_cases
