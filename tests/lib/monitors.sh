# shellcheck shell=bash
# An X server with two monitors on one screen, which Xvfb cannot give (its Xinerama stacks the
# heads at 0,0): Xorg with the dummy video driver, a 1920x1080 primary (DUMMY0) and a 1280x1024
# monitor (DUMMY1) beside it. Sourced by scripts that run under `set -uo pipefail`.
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dummy_driver=/usr/lib/xorg/modules/drivers/dummy_drv.so
primary_mode=1920x1080
second_mode=1280x1024

# The server's configuration: one screen wide enough for both monitors side by side, and no
# input devices of its own, so that only XTEST (xdotool) moves the pointer.
write_xorg_config() {
  cat <<'CONFIG'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080"
    Virtual 3200 1080
  EndSubSection
EndSection
CONFIG
}

# Starts the server on a free display in `folder`, exports DISPLAY and XAUTHORITY, keeps its
# process in `xorg_pid` and stops it at exit. Only root may start Xorg with a configuration of its own.
#   start_two_monitor_server <folder>
start_two_monitor_server() {
  local folder=$1 number
  require_tools Xorg xrandr xauth xdpyinfo
  [ -e "$dummy_driver" ] ||
    fail_setup "no dummy video driver (Debian: apt-get install xserver-xorg-video-dummy; ./dev test installs it)"
  [ "$(id -u)" -eq 0 ] || fail_setup "Xorg with a configuration of its own needs root"
  mkdir -p "$folder/xorg.d"
  write_xorg_config >"$folder/xorg.conf"
  for number in $(seq 70 120); do [ -e "/tmp/.X$number-lock" ] || break; done
  export XAUTHORITY=$folder/xauthority
  : >"$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add ":$number" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  Xorg ":$number" -config "$folder/xorg.conf" -configdir "$folder/xorg.d" -auth "$XAUTHORITY" \
    -noreset -nolisten tcp -logfile "$folder/xorg.log" >"$folder/xorg.out" 2>&1 &
  local server=$!
  xorg_pid=$server
  at_exit "kill $server 2>/dev/null; wait $server 2>/dev/null"
  export DISPLAY=:$number
  wait_until 20000 xdpyinfo >/dev/null 2>&1 || fail_setup "Xorg did not start: $(tail -n 5 "$folder/xorg.log")"
  xrandr --addmode DUMMY1 "$second_mode" || fail_setup "xrandr cannot add $second_mode to DUMMY1"
}

# Puts the second monitor right or left of the primary, or turns it off.
#   place_second_monitor right|left|off
place_second_monitor() {
  case $1 in
    right) xrandr --output DUMMY1 --mode "$second_mode" --right-of DUMMY0 ;;
    left) xrandr --output DUMMY1 --mode "$second_mode" --left-of DUMMY0 ;;
    off) xrandr --output DUMMY1 --off ;;
  esac
}

# The monitors as RandR lists them, one a line: "name width height x y primary|other".
monitors() {
  xrandr --listmonitors | awk 'NR > 1 {
    split($3, g, /[x+\/]/)
    print $4, g[1], g[3], g[5], g[6], ($2 ~ /\*/ ? "primary" : "other")
  }'
}
