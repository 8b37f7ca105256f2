#!/usr/bin/env bash
# Runs zof-render as a user would: bad arguments end with code 2 and one line on stderr, --out
# writes one PNG per frame, --bench prints its one line, and each setting option draws what its
# key does.
set -uo pipefail
render=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Never the user's own settings.
export ZOF_CONFIG_DIR=$work/config
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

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
for arguments in "${bad_arguments[@]}"; do
  # shellcheck disable=SC2086  # each case is a list of words
  "$render" $arguments >"$work/stdout" 2>"$work/stderr"
  code=$?
  [ "$code" -eq 2 ] || fail "'$arguments' exited with $code, not 2"
  [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "'$arguments' did not print one line on stderr"
  [ ! -s "$work/stdout" ] || fail "'$arguments' printed on stdout"
done

if "$render" --frames 3 --out "$work/frames" --size 64x48 --seed 1; then
  for n in 00000 00001 00002; do
    file=$work/frames/frame-$n.png
    [ "$(head -c 8 "$file" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "$file is not a PNG"
  done
  [ ! -e "$work/frames/frame-00003.png" ] || fail "--frames 3 wrote a fourth frame"
else
  fail "--frames 3 --out exited with $?"
fi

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
  # shellcheck disable=SC2086  # each list is a list of words
  "$render" --size 640x480 --frames 12 --every 3 --seed 7 --out "$folder" "$@" >/dev/null
}
same_frames() { diff -rq "$1" "$2" >/dev/null; }
for case in "${option_cases[@]}"; do
  IFS='|' read -r options standing_for differing <<<"$case"
  # shellcheck disable=SC2086
  if ! render_frames "$work/options" $options; then
    fail "'$options' exited with $?"
    continue
  fi
  # shellcheck disable=SC2086
  render_frames "$work/set" $standing_for || fail "'$standing_for' exited with $?"
  # shellcheck disable=SC2086
  render_frames "$work/other" $differing || fail "'$differing' exited with $?"
  same_frames "$work/options" "$work/set" || fail "'$options' draws other frames than '$standing_for'"
  ! same_frames "$work/options" "$work/other" || fail "'$options' draws the frames of '$differing'"
done

# --help names every setting option with its words or its number.
help=$("$render" --help)
for synopsis in "--lines N" "--line-spacing N" "--circles N" "--background shore|space|earth|random" \
  "--star-speed 1|2|3" "--stars N" "--fire-speed 1|2|3" "--earth-star-speed 1|2|3" "--earth-stars N"; do
  grep -qF -- "  $synopsis" <<<"$help" || fail "--help does not list '$synopsis'"
done

line=$("$render" --frames 5 --size 64x48 --bench)
[[ $line =~ ^frames=5\ median_ms=[0-9]+\.[0-9]+\ p95_ms=[0-9]+\.[0-9]+\ max_ms=[0-9]+\.[0-9]+$ ]] ||
  fail "--bench printed '$line'"

[ "$failures" -eq 0 ] && echo "zof-render: all cases passed"
exit $((failures > 0))
