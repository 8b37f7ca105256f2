#!/usr/bin/env bash
# Reads the profile's table of settings files with Windows' profile functions: runs the
# mingw-built reference program in a fresh Wine prefix, leaving the files and profile.txt in
# <outdir>. Anything missing is an error with its reason: a reference that silently did not run
# would let the comparison pass on stale or absent readings.
#   run-profile-reference.sh <zof-profile-reference.exe> <outdir>
set -uo pipefail
# shellcheck source=../../lib/wine.sh
. "$(dirname "$0")/../../lib/wine.sh"

[ $# -eq 2 ] || fail_setup "usage: run-profile-reference.sh <zof-profile-reference.exe> <outdir>"
if ! inside_xvfb; then
  [ -f "$1" ] || fail_setup "no reference program at $1: build the Windows target first" \
    "(cmake --build --preset windows --target zof-profile-reference)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth timeout
rerun_under_xvfb --seconds "${ZOF_REFERENCE_TIMEOUT:-300}" 640x480 -- "$@"

exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
outdir=$(cd "$2" && pwd)
# Old readings must not survive a run that fails to replace them.
rm -f "$outdir"/*.ini "$outdir/profile.txt"

make_work_folder zof-profile-reference
fresh_wine_prefix

the_reference_program_reads_every_file() {
  if ! "$wine" "$exe" "Z:$outdir" >"$work/reference.log" 2>&1; then
    fail "the reference program under Wine failed with status $?: $(tr -d '\r' <"$work/reference.log")"
  fi
  note "$(tr -d '\r' <"$work/reference.log")"
  [ -s "$outdir/profile.txt" ] || fail "Wine ran but $outdir/profile.txt was not written"
}

run_case the_reference_program_reads_every_file
finish_cases
