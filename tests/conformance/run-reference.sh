#!/usr/bin/env bash
# Draws the conformance cases with Wine's GDI: runs the mingw-built reference program in a fresh
# Wine prefix under a virtual X server, leaving <name>.bgra per case and cases.txt in <outdir>.
# In the same prefix, zof-profile-reference.exe beside it reads the profile's table of settings
# files with Wine's profile functions, leaving the files and profile.txt in <outdir>.
# Anything missing is an error with its reason: a reference that silently did not run would let
# the comparison pass on stale or absent pictures.
#   run-reference.sh <zof-gdi-reference.exe> <outdir>
set -uo pipefail
# shellcheck source=../lib/wine.sh
. "$(dirname "$0")/../lib/wine.sh"

[ $# -eq 2 ] || fail_setup "usage: run-reference.sh <zof-gdi-reference.exe> <outdir>"
if ! inside_xvfb; then
  for program in "$1" "$(dirname "$1")/zof-profile-reference.exe"; do
    [ -f "$program" ] || fail_setup "no reference program at $program: build the Windows target first" \
      "(cmake --build --preset windows)"
  done
  require_wine
fi
require_tools xvfb-run Xvfb xauth timeout
rerun_under_xvfb --seconds "${ZOF_REFERENCE_TIMEOUT:-300}" 1024x768 -- "$@"

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
profile_exe=$(dirname "$exe")/zof-profile-reference.exe
mkdir -p "$2"
outdir=$(cd "$2" && pwd)
# Old pictures must not survive a run that fails to replace them.
rm -f "$outdir"/*.bgra "$outdir/cases.txt" "$outdir"/*.ini "$outdir/profile.txt"

make_work_folder zof-reference
fresh_wine_prefix

# Wine sees the whole Unix tree as drive Z:, so the program writes straight into $outdir.
the_reference_program_draws_every_case() {
  if ! "$wine" "$exe" "Z:$outdir" >"$work/reference.log" 2>&1; then
    fail "the reference program under Wine failed with status $?: $(tr -d '\r' <"$work/reference.log")"
  fi
  note "$(tr -d '\r' <"$work/reference.log")"
  [ -s "$outdir/cases.txt" ] || fail "Wine ran but $outdir/cases.txt was not written"
}

# Each line of cases.txt is "<name> <width> <height>", ended as Windows ends lines; the comparison
# reads <name>.bgra as that many 32-bit pixels.
every_listed_case_has_its_picture() {
  local name width height size count=0
  while read -r name width height; do
    height=${height%$'\r'}
    if ! [[ $width =~ ^[0-9]+$ && $height =~ ^[0-9]+$ ]]; then
      fail "cases.txt has a line that is not '<name> <width> <height>': $name $width $height"
      continue
    fi
    count=$((count + 1))
    size=$(stat -c %s "$outdir/$name.bgra" 2>/dev/null || echo none)
    [ "$size" = $((width * height * 4)) ] ||
      fail "$name.bgra holds $size bytes, not $((width * height * 4)) for $width x $height"
  done <"$outdir/cases.txt"
  [ "$count" -gt 0 ] || fail "cases.txt lists no case"
  note "reference pictures of $count cases in $outdir"
}

# profile.txt holds a line per reading, which the profile's test compares with its own.
the_profile_reference_reads_every_file() {
  if ! "$wine" "$profile_exe" "Z:$outdir" >"$work/profile-reference.log" 2>&1; then
    fail "the profile reference under Wine failed with status $?: $(tr -d '\r' <"$work/profile-reference.log")"
  fi
  note "$(tr -d '\r' <"$work/profile-reference.log")"
  [ -s "$outdir/profile.txt" ] || fail "Wine ran but $outdir/profile.txt was not written"
}

run_case the_reference_program_draws_every_case
run_case every_listed_case_has_its_picture
run_case the_profile_reference_reads_every_file
finish_cases
