#!/usr/bin/env bash
# zof /s on a headless sway beside zof /s on Xvfb, in one run: for each background, the share of
# one core that zof takes on each, and that sway and Xvfb take for showing it, from the ticks in
# /proc/PID/stat over the same number of seconds; and beside them the same frames shown on sway
# through wl_shm directly (zof-wayland-shm-probe), without GTK, full screen and windowed: sway
# shows a full-screen window's only buffer on the headless output as it is, without drawing it,
# which no saver that covers the panels can have, and draws the windowed one as it draws the
# saver. A measurement on a shared machine, not a test. Sway refuses root, so as root the script
# runs a copy of itself as the user zofwl, made if absent.
#   saver-on-wayland.sh <zof> <zof-wayland-shm-probe> [--size WxH] [--seconds N]
set -euo pipefail

fail_setup() {
  echo "saver-on-wayland.sh: $*" >&2
  exit 1
}

[ $# -ge 2 ] || fail_setup "usage: saver-on-wayland.sh <zof> <zof-wayland-shm-probe> [--size WxH] [--seconds N]"
zof=$(realpath "$1")
probe=$(realpath "$2")
shift 2
size=1920x1080
seconds=20
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) fail_setup "unknown argument: $1" ;;
  esac
done
for tool in sway Xvfb setpriv; do
  command -v "$tool" >/dev/null 2>&1 || fail_setup "$tool is missing (apt-get install sway xvfb)"
done

user=zofwl
if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 || useradd -r -m "$user" || fail_setup "cannot make the user $user"
  # Copies in a folder that the user may enter, since the build's may be closed to others.
  outer=$(mktemp -d) || fail_setup "cannot make a folder"
  trap 'rm -rf "$outer"' EXIT
  cp "$zof" "$outer/zof" && cp "$probe" "$outer/probe" && cp "$0" "$outer/saver-on-wayland.sh" ||
    fail_setup "cannot copy the programs for the user $user into $outer"
  chmod -R a+rX "$outer"
  setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
    env -i PATH="$PATH" HOME="$(getent passwd "$user" | cut -d: -f6)" LANG=C.UTF-8 \
    "$outer/saver-on-wayland.sh" "$outer/zof" "$outer/probe" --size "$size" --seconds "$seconds"
  exit
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
hz=$(getconf CLK_TCK)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Starts the program with the background, waits out its start, and prints the share of one core
# that it and the display server took over the next seconds.
measure() {
  local back_type=$1
  shift
  mkdir -p "$work/config-$back_type"
  printf '[KivScrnSvr]\r\nBackType=%s\r\n' "$back_type" >"$work/config-$back_type/KivScrSvr.ini"
  ZOF_CONFIG_DIR=$work/config-$back_type "$@" &
  local pid=$!
  sleep 2
  local zof_before server_before zof_after server_after
  zof_before=$(ticks "$pid")
  server_before=$(ticks "$server_pid")
  sleep "$seconds"
  zof_after=$(ticks "$pid")
  server_after=$(ticks "$server_pid")
  kill -TERM "$pid"
  wait "$pid"
  awk -v z=$((zof_after - zof_before)) -v s=$((server_after - server_before)) -v hz="$hz" \
    -v seconds="$seconds" 'BEGIN { printf "%.2f %.2f\n", 100 * z / hz / seconds, 100 * s / hz / seconds }'
}

start_sway() {
  printf 'xwayland disable\noutput HEADLESS-1 resolution %s\n' "$size" >"$work/sway.config"
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  server_pid=$!
  local waited=0
  until [ -S "$XDG_RUNTIME_DIR/wayland-1" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 100 ] || fail_setup "sway did not start: $(tail -n 3 "$work/sway.log")"
  done
  export WAYLAND_DISPLAY=wayland-1
}

# Xvfb picks a display number that no other server uses, since others may run beside this one.
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  server_pid=$!
  local waited=0
  until [ -s "$work/display" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 100 ] || fail_setup "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
  done
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY
}

stop_server() {
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=
  unset DISPLAY WAYLAND_DISPLAY
}

printf '%-8s %-10s %12s %12s %12s %12s %12s %12s %12s\n' scene size zof_wayland sway shm_probe \
  sway_probe sway_windowed zof_x11 xvfb
names=(shore space earth random)
for back_type in 1 2 3 4; do
  start_sway
  read -r wayland sway <<<"$(measure "$back_type" "$zof" /s)"
  stop_server
  start_sway
  read -r direct sway_direct <<<"$(measure "$back_type" "$probe")"
  stop_server
  start_sway
  read -r _ sway_windowed <<<"$(measure "$back_type" "$probe" --windowed)"
  stop_server
  start_xvfb
  read -r x11 xvfb <<<"$(measure "$back_type" "$zof" /s)"
  stop_server
  printf '%-8s %-10s %11s%% %11s%% %11s%% %11s%% %11s%% %11s%% %11s%%\n' "${names[back_type - 1]}" \
    "$size" "$wayland" "$sway" "$direct" "$sway_direct" "$sway_windowed" "$x11" "$xvfb"
done
