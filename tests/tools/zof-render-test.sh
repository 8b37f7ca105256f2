#!/usr/bin/env bash
# Runs zof-render as a user would: bad arguments end with code 2 and one line on stderr, --out
# writes one PNG per frame, --bench prints its one line.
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

line=$("$render" --frames 5 --size 64x48 --bench)
[[ $line =~ ^frames=5\ median_ms=[0-9]+\.[0-9]+\ p95_ms=[0-9]+\.[0-9]+\ max_ms=[0-9]+\.[0-9]+$ ]] ||
  fail "--bench printed '$line'"

[ "$failures" -eq 0 ] && echo "zof-render: all cases passed"
exit $((failures > 0))
