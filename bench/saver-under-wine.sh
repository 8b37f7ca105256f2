#!/usr/bin/env bash
# Zof.scr full screen under Wine on Xvfb, with Windows' GDI as Wine gives it: for each background,
# with the default settings and with the dialog's largest counts, the CPU share of one core that
# the saver's process, the wineserver and the X server take over the same seconds. Wine's
# figures, not the saver's own: its GDI and its X11 driver do most of the work. A measurement on
# a shared machine, not a test: it fails only when the saver does.
#   saver-under-wine.sh <Zof.scr> [--size WxH] [--seconds N] [--scenes shore,space,earth,random]
#                       [--settings default,max]
set -uo pipefail
# shellcheck source=../tests/lib/wine.sh
. "$(dirname "$0")/../tests/lib/wine.sh"

usage="usage: saver-under-wine.sh <Zof.scr> [--size WxH] [--seconds N] [--scenes NAME,...] [--settings default,max]"
[ $# -ge 1 ] || fail_setup "$usage"
size=1920x1080
for ((i = 2; i <= $#; ++i)); do [ "${!i}" = --size ] && { j=$((i + 1)); size=${!j}; }; done
if ! inside_xvfb; then
  [ -f "$1" ] || fail_setup "no saver at $1: build the Windows target first (./dev build)"
  require_wine
fi
require_tools xvfb-run Xvfb xauth getconf timeout
rerun_under_xvfb "$size" -- "$@"

saver=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
seconds=20
scenes=shore,space,earth,random
settings=default,max
while [ $# -gt 0 ]; do
  case $1 in
    --size) shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --scenes) scenes=$2; shift 2 ;;
    --settings) settings=$2; shift 2 ;;
    *) fail_setup "unknown argument: $1" ;;
  esac
done
names=(shore space earth random)
max_counts='LineNum=255 CircleNum=200 StarNum=200 GStarNum=200'

make_work_folder zof-saver-under-wine
fresh_wine_prefix >/dev/null
# The INI file lives in the Windows directory of the prefix.
ini=$WINEPREFIX/drive_c/windows/KivScrSvr.ini

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The process of that name whose parent is `parent` (0: any), first found.
pid_named() {
  local stat
  for stat in /proc/[0-9]*/stat; do
    awk -v name="($1)" -v parent="$2" '$2 == name && (parent == 0 || $4 == parent) { found = 1 }
      END { exit !found }' "$stat" 2>/dev/null && { basename "$(dirname "$stat")"; return 0; }
  done
  return 1
}
# The wineserver of this prefix: other programs may run wineservers of their own.
our_wineserver() {
  local comm pid
  for comm in /proc/[0-9]*/comm; do
    [ "$(cat "$comm" 2>/dev/null)" = wineserver ] || continue
    pid=$(basename "$(dirname "$comm")")
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      { echo "$pid"; return 0; }
  done
  return 1
}
back_type_of() {
  local i
  for i in "${!names[@]}"; do [ "${names[i]}" = "$1" ] && { echo $((i + 1)); return 0; }; done
  fail_setup "unknown scene: $1"
}

server=$(pid_named Xvfb "$PPID") || fail_setup "cannot find the Xvfb process of $DISPLAY"
hz=$(getconf CLK_TCK)
printf '%-10s %-8s %-7s %10s %14s %10s\n' size settings scene saver_% wineserver_% xvfb_%
for setting in ${settings//,/ }; do
  for scene in ${scenes//,/ }; do
    {
      printf '[KivScrnSvr]\r\nBackType=%s\r\n' "$(back_type_of "$scene")"
      if [ "$setting" = max ]; then
        for key in $max_counts; do printf '%s\r\n' "$key"; done
      fi
    } >"$ini"
    "$wine" "$saver" /s &
    pid=$!
    track "$pid"
    # The first seconds hold Wine's start and the first frames, which are not the steady share.
    sleep 3
    wineserver_pid=$(our_wineserver) || wineserver_pid=
    before=$(ticks "$pid")
    server_before=$(ticks "$server")
    wine_before=0
    [ -n "$wineserver_pid" ] && wine_before=$(ticks "$wineserver_pid")
    sleep "$seconds"
    after=$(ticks "$pid")
    server_after=$(ticks "$server")
    wine_after=0
    [ -n "$wineserver_pid" ] && wine_after=$(ticks "$wineserver_pid")
    running "$pid" || fail "the $scene saver ($setting) ended by itself"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v size="$size" -v setting="$setting" -v scene="$scene" -v hz="$hz" -v s="$seconds" \
      -v a=$((after - before)) -v w=$((wine_after - wine_before)) -v x=$((server_after - server_before)) \
      'BEGIN { printf "%-10s %-8s %-7s %10.2f %14.2f %10.2f\n", size, setting, scene,
                 100 * a / hz / s, 100 * w / hz / s, 100 * x / hz / s }'
  done
done
exit $((failures > 0))
