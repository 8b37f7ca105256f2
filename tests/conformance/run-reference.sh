#!/bin/sh
# Draws the conformance cases with Wine's GDI: runs the mingw-built reference program in a fresh
# Wine prefix under a virtual X server, leaving <name>.bgra per case and cases.txt in <outdir>.
# Anything missing is an error with its reason: a reference that silently did not run would let
# the comparison pass on stale or absent pictures.
set -eu

fail() {
  echo "run-reference.sh: $*" >&2
  exit 1
}

[ $# -eq 2 ] || fail "usage: run-reference.sh <zof-gdi-reference.exe> <outdir>"
exe=$1
outdir=$2
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
seconds=${ZOF_REFERENCE_TIMEOUT:-300}

[ -f "$exe" ] || fail "no reference program at $exe: build the Windows target first" \
  "(cmake --build <windows build folder> --target zof-gdi-reference)"
[ -x "$wine" ] || fail "Wine is missing: $wine does not exist (apt-get install wine64)"
[ -x "$wineserver" ] || fail "Wine is incomplete: $wineserver does not exist (apt-get install wine64)"
command -v xvfb-run >/dev/null 2>&1 || fail "Xvfb is missing: no xvfb-run on PATH (apt-get install xvfb)"
command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is missing: no Xvfb on PATH (apt-get install xvfb)"
command -v xauth >/dev/null 2>&1 || fail "xauth is missing, which xvfb-run needs (apt-get install xauth)"
command -v timeout >/dev/null 2>&1 || fail "timeout is missing (apt-get install coreutils)"

mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
# Old pictures must not survive a run that fails to replace them.
rm -f "$outdir"/*.bgra "$outdir/cases.txt"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zof-wine.XXXXXX")
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# A fresh prefix would otherwise stop to offer the Mono and Gecko installers.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Wine sees the whole Unix tree as drive Z:, so the program writes straight into $outdir.
status=0
ZOF_LOG="$prefix/wineboot.log" ZOF_WINE="$wine" ZOF_WINESERVER="$wineserver" ZOF_EXE="$exe" ZOF_OUT="Z:$outdir" \
  timeout --kill-after=10 "$seconds" \
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    # Setting up a prefix complains about the 32-bit half that Debian does not install;
    # its messages are shown only if it fails.
    if ! "$ZOF_WINE" wineboot -i >"$ZOF_LOG" 2>&1; then
      cat "$ZOF_LOG" >&2
      echo "wineboot -i failed" >&2
      exit 1
    fi
    "$ZOF_WINE" "$ZOF_EXE" "$ZOF_OUT"
    status=$?
    "$ZOF_WINESERVER" -k
    exit $status' || status=$?

if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  fail "Wine did not finish within $seconds s"
fi
[ "$status" -eq 0 ] || fail "the reference program under Wine failed with status $status"
[ -s "$outdir/cases.txt" ] || fail "Wine ran but $outdir/cases.txt was not written"
echo "reference pictures of $(wc -l <"$outdir/cases.txt") cases in $outdir"
