#!/usr/bin/env bash
# Runs zof-render as a user would: bad arguments end with code 2 and one line on stderr, --out
# writes one PNG per frame, the files written take the umask's mode, --bench prints its one
# line, and each setting option draws what its key does.
#   zof-render-test.sh <zof-render>
set -uo pipefail
# shellcheck source=../lib/common.sh
. "$(dirname "$0")/../lib/common.sh"
[ $# -eq 1 ] || fail_setup "usage: zof-render-test.sh <zof-render>"
[ -x "$1" ] || fail_setup "no zof-render at $1"
require_tools od stat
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
  "--lines"
  "--lines 256"
  "--lines -1"
  "--lines ten"
  "--line-spacing 0"
  "--circles 201"
  "--stars 1x"
  "--earth-stars 4294967296"
  "--background sea"
  "--background 3"
  "--fire-speed 0"
  "--star-speed fast"
  "--earth-star-speed 4"
  "--LineNum 1"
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

# Each case: setting options, the --set overrides they stand for, and overrides whose frames
# must differ, so that the option is seen to take effect. Frames are compared byte for byte.
option_cases=(
  "--lines 0 --background earth|--set LineNum=0 --set BackType=3|--set BackType=3"
  "--line-spacing 1 --lines 40|--set LineDist=1 --set LineNum=40|--set LineNum=40"
  "--circles 0|--set CircleNum=0|"
  "--background shore --fire-speed 1|--set BackType=1 --set FireSpeed=1|--set BackType=1"
  "--background space --stars 200|--set BackType=2 --set StarNum=200|--set BackType=2"
  "--background space --star-speed 1 --stars 200|--set BackType=2 --set StarSpeed=1 --set StarNum=200|--set BackType=2 --set StarNum=200"
  "--background earth --earth-stars 200|--set BackType=3 --set GStarNum=200|--set BackType=3"
  "--background earth --earth-star-speed 3 --earth-stars 200|--set BackType=3 --set GStarSpeed=3 --set GStarNum=200|--set BackType=3 --set GStarNum=200"
  "--set BackType=1 --background random|--set BackType=4|--set BackType=1"
  "--background space --set BackType=1|--set BackType=1|--set BackType=2"
)
render_frames() {
  local folder=$1
  shift
  rm -rf "$folder"
  "$render" --size 640x480 --frames 12 --every 3 --seed 7 --out "$folder" "$@" >/dev/null
}
same_frames() { diff -rq "$1" "$2" >/dev/null; }

#   options_draw_what_they_stand_for "<options>|<the --set overrides>|<overrides that differ>"
options_draw_what_they_stand_for() {
  local options standing_for differing
  IFS='|' read -r options standing_for differing <<<"$1"
  # shellcheck disable=SC2086  # each list is a list of words
  if ! render_frames "$work/options" $options; then
    fail "'$options' exited with $?"
    return
  fi
  # shellcheck disable=SC2086
  render_frames "$work/set" $standing_for || fail "'$standing_for' exited with $?"
  # shellcheck disable=SC2086
  render_frames "$work/other" $differing || fail "'$differing' exited with $?"
  same_frames "$work/options" "$work/set" || fail "'$options' draws other frames than '$standing_for'"
  ! same_frames "$work/options" "$work/other" || fail "'$options' draws the frames of '$differing'"
}

help_names_every_setting_option() {
  local help synopsis
  help=$("$render" --help)
  for synopsis in "--lines N" "--line-spacing N" "--circles N" "--background shore|space|earth|random" \
    "--star-speed 1|2|3" "--stars N" "--fire-speed 1|2|3" "--earth-star-speed 1|2|3" "--earth-stars N"; do
    grep -qF -- "  $synopsis" <<<"$help" || fail "--help does not list '$synopsis'"
  done
}

# The files that a run writes are made as the user's other files are, with the mode that the
# umask leaves of 0666, the animation as much as the frames.
#   files_take_the_umasks_mode <umask> <mode>
files_take_the_umasks_mode() {
  local folder=$work/umask-$1
  rm -rf "$folder"
  mkdir -p "$folder"
  if ! (umask "$1" && exec "$render" --frames 2 --size 64x48 --seed 1 --out "$folder/frames" \
    --gif "$folder/frames.gif"); then
    fail "--out and --gif under umask $1 exited with $?"
    return
  fi
  local file mode
  for file in "$folder/frames/frame-00000.png" "$folder/frames.gif"; do
    mode=$(stat -c %a "$file" 2>/dev/null)
    [ "$mode" = "$2" ] || fail "$(basename "$file") has the mode ${mode:-none}, not $2 under umask $1"
  done
}

bench_prints_one_line_of_frame_times() {
  local line
  line=$("$render" --frames 5 --size 64x48 --bench)
  [[ $line =~ ^frames=5\ median_ms=[0-9]+\.[0-9]+\ p95_ms=[0-9]+\.[0-9]+\ max_ms=[0-9]+\.[0-9]+$ ]] ||
    fail "--bench printed '$line'"
}

# Each case: the address space, in KiB, and what to make of a 8192 x 8192 picture. Its three
# surfaces take 768 MiB: in 600,000 KiB the stage cannot be made, in 1,250,000 KiB it can but not
# the copies of a frame to write.
memory_cases=(
  "600000 --bench"
  "600000 --out"
  "1250000 --out"
)
#   too_little_memory_is_said <KiB> <--bench or --out>
too_little_memory_is_said() {
  local folder=$work/memory
  rm -rf "$folder"
  local arguments=("$2")
  [ "$2" = --out ] && arguments+=("$folder")
  (ulimit -v "$1" && exec "$render" --size 8192x8192 --frames 2 --seed 1 "${arguments[@]}") \
    >"$work/stdout" 2>"$work/stderr"
  local code=$?
  [ "$code" -eq 1 ] || fail "exited with $code, not 1"
  [ "$(cat "$work/stderr")" = "zof-render: not enough memory for a 8192 x 8192 picture" ] ||
    fail "said '$(cat "$work/stderr")'"
  [ ! -s "$work/stdout" ] || fail "printed on stdout: $(cat "$work/stdout")"
  [ -z "$(ls -A "$folder" 2>/dev/null)" ] || fail "wrote $(ls "$folder")"
}

for arguments in "${bad_arguments[@]}"; do
  # shellcheck disable=SC2086  # each case is a list of words
  run_named_case "'$arguments' is refused" refused $arguments
done
run_named_case "--frames 3 --out writes three PNG files" three_frames_are_three_png_files
run_named_case "--bench prints one line of frame times" bench_prints_one_line_of_frame_times
for case in "022 644" "027 640" "077 600"; do
  run_named_case "files take the mode of umask ${case% *}" files_take_the_umasks_mode $case
done
for case in "${option_cases[@]}"; do
  run_named_case "'${case%%|*}' draws what it stands for" options_draw_what_they_stand_for "$case"
done
run_named_case "--help names every setting option" help_names_every_setting_option
for case in "${memory_cases[@]}"; do
  # shellcheck disable=SC2086  # the address space and the option
  run_named_case "${case#* } in ${case% *} KiB says there is too little memory" \
    too_little_memory_is_said $case
done
finish_cases
