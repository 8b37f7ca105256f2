#!/usr/bin/env bash
# Two monitors on one X screen, a 1920x1080 primary and a 1280x1024 monitor beside it: every
# monitor shows a whole picture of its own size, the one that zof-render draws at that size, and
# nothing of the desktop shows, from the first frame of --root on, each monitor's from a random
# start of its own; input on the second monitor follows the one close rule; monitors that come
# and go are covered and let go, and the primary's picture runs on meanwhile, while one that comes
# without memory for its picture ends the saver as a start would. For zof /s with the second
# monitor to the right and to the left, zof --root, the xscreensaver daemon with its window on
# each monitor, and Zof.scr /s under Wine when its build is given.
#   zof-monitors-test.sh ZOF ZOF_RENDER FRAME_STOP_PROBE [ZOF_SCR]
set -uo pipefail
zof=$1
zof_render=$2
probe=$3
zof_scr=${4:-}

# shellcheck source=../../lib/monitors.sh
. "$(dirname "$0")/../../lib/monitors.sh"
require_tools xdotool xsetroot xwininfo import convert compare realpath xscreensaver \
  xscreensaver-command setpriv prlimit
probe=$(realpath "$probe")
make_work_folder zof-monitors
start_two_monitor_server "$work/server"

seed=1234567
stop_after=40
# The desktop's colour, which no pixel of a covered screen may have.
desktop=magenta

# The shore: its ellipses and its bonfire, whose place gives a stage's size away.
mkdir -p "$work/config"
printf '[KivScrnSvr]\r\nBackType=1\r\n' >"$work/config/KivScrSvr.ini"

# The pixels of a picture, as one line to compare.
pixels_of() { convert "$1" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
is_stopped() { [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = T ]; }

# The seed of the monitor beside the primary: the calendar second plus the offset of the second
# place among the monitors.
other_seed() { echo $((($1 + 0x9E3779B9) % 4294967296)); }

# zof-render's frames of one size, made once: a whole wave of the shore's sea (103 frames) after
# its first 20, each with its pixels' sum and an eighth of its size.
frame_count=130
#   frames_of <width>x<height> [seed]
frames_of() {
  local frames_seed=${2:-$seed}
  local folder=$work/frames-$1-$frames_seed frame
  if [ ! -d "$folder" ]; then
    "$zof_render" --size "$1" --frames "$frame_count" --seed "$frames_seed" \
      --ini "$work/config/KivScrSvr.ini" --out "$folder" >/dev/null || return 1
    for frame in "$folder"/frame-*.png; do
      echo "$(pixels_of "$frame") ${frame##*/}" >>"$folder/sums"
      convert "$frame" -scale 12.5% "${frame%.png}.small.png"
    done
  fi
  echo "$folder"
}

# Each monitor's part of the screenshot against zof-render's frames of the monitor's size: the
# same as one of them pixel for pixel (`exact`, with the seed fixed), or else the same scene at
# the same size: at an eighth of the size, where the circles, the chick and a frame caught half
# drawn leave hardly a trace, fewer than 2% of the pixels differ by more than a quarter of the
# colour range from the nearest frame, while a picture of another size, a corner of a larger one
# or a black monitor differ in most of them. The other monitor's frames are those of its own
# seed, also where it has a zof of its own.
#   monitors_show_their_pictures <screenshot> exact|alike
monitors_show_their_pictures() {
  local screenshot=$1 how=$2 name width height x y role exact=0 monitor_count=0
  while read -r name width height x y role; do
    monitor_count=$((monitor_count + 1))
    local part=$work/$name.png folder frame matched= monitor_seed=$seed
    [ "$role" = primary ] || monitor_seed=$(other_seed "$seed")
    convert "$screenshot" -crop "${width}x${height}+$x+$y" +repage "$part"
    folder=$(frames_of "${width}x$height" "$monitor_seed") || { fail "zof-render failed"; return 1; }
    matched=$(awk -v sum="$(pixels_of "$part")" '$1 == sum { print $2; exit }' "$folder/sums")
    if [ -n "$matched" ]; then
      exact=$((exact + 1))
      note "$name ($role, ${width}x$height+$x+$y) shows $matched"
      continue
    fi
    convert "$part" -scale 12.5% "${part%.png}.small.png"
    local nearest=-1 nearest_frame= differing
    for frame in "$folder"/frame-*.small.png; do
      differing=$(compare -metric AE -fuzz 25% "${part%.png}.small.png" "$frame" null: 2>&1)
      if [ "$nearest" -lt 0 ] || [ "$differing" -lt "$nearest" ]; then
        nearest=$differing
        nearest_frame=${frame##*/}
      fi
    done
    local small_pixels=$(((width / 8) * (height / 8)))
    if [ $((nearest * 50)) -ge "$small_pixels" ]; then
      fail "$name (${width}x$height+$x+$y) is no picture of its size: $nearest of $small_pixels pixels at an eighth differ from the nearest frame, ${nearest_frame%.small.png}: $part"
    else
      note "$name ($role, ${width}x$height+$x+$y) shows the shore of its size ($nearest of $small_pixels pixels at an eighth differ from ${nearest_frame%.small.png})"
    fi
  done < <(monitors)
  [ "$monitor_count" -ge 2 ] || fail "RandR lists $monitor_count monitors, not 2"
  # Only the monitor whose frame stopped the saver is sure to be whole.
  [ "$how" = alike ] || [ "$exact" -ge 1 ] || fail "no monitor shows one of zof-render's frames whole"
}

# The pixels of the monitors in the screenshot that show the desktop, in its colour or the one
# given. What lies outside every monitor (below the smaller one) no one sees, and Windows has no
# such pixels.
#   desktop_pixels <screenshot> [colour]
desktop_pixels() {
  local name width height x y role count total=0 colour=${2:-$desktop}
  while read -r name width height x y role; do
    count=$(convert "$1" -crop "${width}x${height}+$x+$y" +repage -fill black +opaque "$colour" \
      -fill white -opaque "$colour" -format '%[fx:round(mean*w*h)]' info:)
    total=$((total + count))
  done < <(monitors)
  echo "$total"
}

# A frame of the saver shows in the monitor's part of the screenshot: more than one colour, where
# a window's black background or the desktop has one.
#   shows_a_frame <screenshot> <width> <height> <x> <y>
shows_a_frame() {
  local colours
  colours=$(convert "$1" -crop "${2}x$3+$4+$5" +repage -format %k info: 2>/dev/null)
  [ "${colours:-0}" -gt 1 ]
}
# A screenshot in which the primary monitor shows a frame.
#   primary_shows_a_frame <screenshot>
primary_shows_a_frame() {
  import -window root "$1" 2>/dev/null || return 1
  local name width height x y role
  read -r name width height x y role < <(monitors | grep ' primary$')
  shows_a_frame "$1" "$width" "$height" "$x" "$y"
}
# A screenshot in which nothing of the desktop shows and every monitor shows the shore of its
# size, as monitors_show_their_pictures judges `alike`: whole frames everywhere, not a monitor
# still black or a first frame caught half shown, as Wine may show one.
#   monitors_look_alike <screenshot>
monitors_look_alike() {
  import -window root "$1" 2>/dev/null || return 1
  [ "$(desktop_pixels "$1")" = 0 ] || return 1
  (note() { :; }; fail() { exit 1; }; monitors_show_their_pictures "$1" alike)
}
# The saver's window over the X screen, in decimal.
zof_window() {
  local id
  id=$(xwininfo -root -children | awk '/"Zof"/ { print $1; exit }')
  [ -n "$id" ] && echo $((id))
}
pointer_window() { xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p'; }
# The saver's window is the one under the pointer, and a frame shows on the monitor that holds
# the pointer, which comes after the saver took its grab and the pointer's start.
#   saver_is_under_the_pointer <monitor's width> <height> <x> <y>
saver_is_under_the_pointer() {
  local window
  window=$(zof_window) || return 1
  [ "$(pointer_window)" = "$window" ] || return 1
  import -window root "$work/under-the-pointer.png" 2>/dev/null &&
    shows_a_frame "$work/under-the-pointer.png" "$@"
}
# The saver's window has the size given.
zof_window_is() { xwininfo -root -children | grep '"Zof"' | grep -q " $1+0+0 "; }

# Starts zof with the probe, seeded as zof-render is, and waits for it to stop after a frame.
#   start_stopping_zof <argument>...
start_stopping_zof() {
  ZOF_CONFIG_DIR=$work/config ZOF_PROBE_TIME=$seed ZOF_PROBE_FRAMES=$stop_after \
    LD_PRELOAD=$probe "$zof" "$@" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
  wait_until 30000 is_stopped "$zof_pid" || { fail "zof $* did not reach frame $stop_after within 30 s"; return 1; }
}

end_zof() {
  kill -TERM "$zof_pid" 2>/dev/null
  kill -CONT "$zof_pid" 2>/dev/null
  wait_for_exit "$zof_pid" 5000 || fail "SIGTERM did not end zof within 5 s"
}

#   full_screen_covers_every_monitor right|left
full_screen_covers_every_monitor() {
  place_second_monitor "$1" || { fail "xrandr cannot place the second monitor $1"; return 1; }
  xsetroot -solid "$desktop"
  start_stopping_zof /s || return 1
  import -window root "$work/full-screen-$1.png" 2>/dev/null || { fail "no screenshot"; end_zof; return 1; }
  end_zof
  monitors_show_their_pictures "$work/full-screen-$1.png" exact
  local showing
  showing=$(desktop_pixels "$work/full-screen-$1.png")
  [ "$showing" = 0 ] || fail "$showing pixels of the desktop show: $work/full-screen-$1.png"
}

root_draws_a_picture_into_each_monitors_part() {
  place_second_monitor right || { fail "xrandr cannot place the second monitor"; return 1; }
  start_stopping_zof --root || return 1
  import -window root "$work/root.png" 2>/dev/null || { fail "no screenshot"; end_zof; return 1; }
  end_zof
  monitors_show_their_pictures "$work/root.png" exact
}

# The root holds the desktop's picture, not the black that zof's memory starts with, so the
# first frame of --root puts the whole picture: nothing of a green desktop survives it on any
# monitor, around the space scene's pictures or along the earth's black horizon. The probe stops
# zof once every monitor's part has sent its first frame.
#   root_covers_the_desktop_at_once off|right shore|space|earth
root_covers_the_desktop_at_once() {
  local second=$1 background=$2 parts=1 green='#00ff00'
  [ "$second" = off ] || parts=2
  place_second_monitor "$second" || { fail "xrandr cannot turn the second monitor $second"; return 1; }
  xsetroot -solid "$green"
  ZOF_CONFIG_DIR=$work/config ZOF_PROBE_TIME=$seed ZOF_PROBE_FRAMES=1 ZOF_PROBE_WINDOWS=$parts \
    LD_PRELOAD=$probe "$zof" --root --background "$background" 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
  wait_until 30000 is_stopped "$zof_pid" ||
    { fail "zof --root did not send the first frame of its $parts parts within 30 s"; end_zof; return 1; }
  local shot=$work/root-first-$background-$parts.png showing
  import -window root "$shot" 2>/dev/null || { fail "no screenshot"; end_zof; return 1; }
  end_zof
  [ "$(monitors | wc -l)" = "$parts" ] || fail "RandR lists $(monitors | wc -l) monitors, not $parts"
  showing=$(desktop_pixels "$shot" "$green")
  [ "$showing" = 0 ] || fail "$showing pixels of the green desktop show after the first frame: $shot"
}

# Input on the second monitor, with the pointer at its middle when the saver starts.
#   second_monitor_input <xdotool command> <closes: yes or no>
second_monitor_input() {
  local action=$1 closes=$2 name width height x y role
  place_second_monitor right
  read -r name width height x y role < <(monitors | grep -v primary)
  xdotool mousemove $((x + width / 2)) $((y + height / 2))
  ZOF_CONFIG_DIR=$work/config "$zof" /s 2>>"$work/zof.stderr" &
  local pid=$!
  track "$pid"
  # The saver has its window and its grab once the pointer's window is its own, and the
  # pointer's start once a frame shows under it.
  wait_until "$patience_ms" saver_is_under_the_pointer "$width" "$height" "$x" "$y" ||
    { fail "no frame of the saver under the pointer within $patience_text"; kill "$pid"; return 1; }
  # shellcheck disable=SC2086  # the action is a list of words
  xdotool $action
  if [ "$closes" = yes ]; then
    wait_for_exit "$pid" 5000 || { fail "still running 5 s after the input"; kill "$pid"; return 1; }
    [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status"
    note "closed"
  else
    sleep 1.5
    if running "$pid"; then note "still running 1.5 s later"; else fail "the saver closed"; fi
    kill -TERM "$pid" 2>/dev/null
    wait_for_exit "$pid" 5000 || fail "SIGTERM did not end it"
  fi
}

# The second monitor comes while the saver runs, and goes again.
monitors_that_come_and_go_are_covered_and_let_go() {
  place_second_monitor off
  ZOF_CONFIG_DIR=$work/config "$zof" /s 2>>"$work/zof.stderr" &
  local pid=$!
  track "$pid"
  wait_until "$patience_ms" eval 'primary_shows_a_frame "$work/alone.png" || ! running "$pid"' ||
    { fail "the one monitor showed no frame within $patience_text"; kill "$pid"; return 1; }
  place_second_monitor right
  wait_until "$patience_ms" eval 'monitors_look_alike "$work/came.png" || ! running "$pid"' ||
    note "not every monitor showed its picture within $patience_text of the second one's coming"
  if ! running "$pid"; then fail "the saver ended when a monitor came"; return 1; fi
  monitors_show_their_pictures "$work/came.png" alike
  place_second_monitor off
  wait_until "$patience_ms" eval 'zof_window_is "$primary_mode" || ! running "$pid"' ||
    fail "the saver's window did not come back to $primary_mode within $patience_text"
  running "$pid" || { fail "the saver ended when a monitor went"; return 1; }
  local size
  size=$(xwininfo -root | awk '/-geometry/ { print $2 }')
  note "the screen is ${size%%+*} again and the saver runs on"
  kill -TERM "$pid" 2>/dev/null
  wait_for_exit "$pid" 5000 || fail "SIGTERM did not end it"
  [ "$exit_status" = 0 ] || fail "ended with status $exit_status"
  place_second_monitor right
}

pointer_x() { xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^X=//p'; }

# A monitor that comes left of the primary moves the primary, and the X server moves the pointer
# with it, as it does back when that monitor goes: moves that the user did not make, which close
# nothing. A move of the user's after them still closes.
the_pointer_that_the_server_moves_with_its_monitor_closes_nothing() {
  place_second_monitor off
  xdotool mousemove 500 500
  ZOF_CONFIG_DIR=$work/config "$zof" /s 2>>"$work/zof.stderr" &
  local pid=$! both=$((${primary_mode%x*} + ${second_mode%x*}))x${primary_mode#*x}
  track "$pid"
  wait_until "$patience_ms" eval 'primary_shows_a_frame "$work/alone.png" || ! running "$pid"' ||
    { fail "the one monitor showed no frame within $patience_text"; kill "$pid"; return 1; }
  place_second_monitor left
  wait_until "$patience_ms" eval 'zof_window_is "$both" || ! running "$pid"'
  local moved
  moved=$(pointer_x)
  running "$pid" || { fail "the saver ended when a monitor came to the left, the pointer at x $moved"; return 1; }
  place_second_monitor off
  wait_until "$patience_ms" eval 'zof_window_is "$primary_mode" || ! running "$pid"'
  running "$pid" || { fail "the saver ended when the monitor on the left went, the pointer at x $(pointer_x)"; return 1; }
  xdotool mousemove_relative 3 2
  wait_for_exit "$pid" 5000 || { fail "still running 5 s after a 5-pixel move"; kill "$pid"; return 1; }
  [ "$exit_status" = 0 ] || fail "ended with status $exit_status"
  note "ran on as the server moved the pointer with the monitors (x 500, $moved, $(pointer_x)), closed on the user's move"
  place_second_monitor right
}

# The number of zof-render's frame of the seed that the primary monitor shows in the screenshot,
# or nothing when it shows none of them whole.
#   primary_frame <screenshot>
primary_frame() {
  local name width height x y role folder matched
  read -r name width height x y role < <(monitors | grep primary)
  folder=$(frames_of "${width}x$height") || return 1
  convert "$1" -crop "${width}x${height}+$x+$y" +repage "$work/primary.png"
  matched=$(awk -v sum="$(pixels_of "$work/primary.png")" '$1 == sum { print $2; exit }' "$folder/sums")
  [ -n "$matched" ] && echo $((10#$(echo "$matched" | tr -dc 0-9)))
}

# A monitor plugged in and unplugged while zof /s runs leaves the primary's picture running on:
# the primary shows frames of one run before, between and after, 40 apart, on the connection
# that showed the first (the probe follows it). The stages started later are seeded from
# another second, so that a picture begun anew would show other frames. (A monitor plugged in
# on the primary's left moves the primary over, and the server moves the pointer with it, which
# ends the saver as a move would.)
primary_runs_on_across_a_plug_and_an_unplug() {
  place_second_monitor off || { fail "xrandr cannot turn the second monitor off"; return 1; }
  xsetroot -solid "$desktop"
  local clock=$work/clock frame first shots=0
  echo "$seed" >"$clock"
  ZOF_CONFIG_DIR=$work/config ZOF_PROBE_TIME_FILE=$clock ZOF_PROBE_FRAMES="30 70 110" \
    LD_PRELOAD=$probe "$zof" /s 2>>"$work/zof.stderr" &
  zof_pid=$!
  track "$zof_pid"
  local step
  for step in "alone" "after the plug" "after the unplug"; do
    if ! wait_until 30000 is_stopped "$zof_pid"; then
      fail "the primary's picture did not run on to its stop $step: it began anew or stopped"
      end_zof
      return 1
    fi
    import -window root "$work/run-$shots.png" 2>/dev/null || { fail "no screenshot"; end_zof; return 1; }
    frame=$(primary_frame "$work/run-$shots.png")
    if [ -z "$frame" ]; then
      fail "$step, the primary shows none of the run's frames: $work/run-$shots.png"
    elif [ "$shots" -eq 0 ]; then
      first=$frame
      note "alone, the primary shows frame $frame"
    elif [ "$frame" -ne $((first + 40 * shots)) ]; then
      fail "$step, the primary shows frame $frame, not $((first + 40 * shots))"
    else
      note "$step, the primary shows frame $frame"
    fi
    local showing
    showing=$(desktop_pixels "$work/run-$shots.png")
    [ "$showing" = 0 ] || fail "$step, $showing pixels of the desktop show: $work/run-$shots.png"
    shots=$((shots + 1))
    echo $((seed + 1000 * shots)) >"$clock"
    case $shots in
      1) place_second_monitor right ;;
      2) place_second_monitor off ;;
      *) break ;;
    esac || { fail "xrandr cannot change the second monitor at stop $shots"; end_zof; return 1; }
    kill -CONT "$zof_pid"
  done
  end_zof
  [ "$exit_status" = 0 ] || fail "ended with status $exit_status"
  place_second_monitor right
}

# A monitor plugged in when memory is short for its picture ends the saver with 1 and the line
# that a start short of memory gives, instead of leaving the monitor uncovered. The address
# space is held to what zof has once its first frames are out, and a little more.
a_monitor_without_memory_ends_the_saver_as_at_the_start() {
  place_second_monitor off || { fail "xrandr cannot turn the second monitor off"; return 1; }
  : >"$work/short.stderr"
  ZOF_CONFIG_DIR=$work/config ZOF_PROBE_FRAMES=5 LD_PRELOAD=$probe "$zof" /s \
    2>>"$work/short.stderr" &
  zof_pid=$!
  track "$zof_pid"
  wait_until 30000 is_stopped "$zof_pid" || { fail "zof /s did not reach frame 5"; end_zof; return 1; }
  local size
  size=$(awk '/^VmSize:/ { print $2 }' "/proc/$zof_pid/status")
  prlimit --pid "$zof_pid" --as=$(((size + 4096) * 1024)) ||
    { fail "prlimit cannot limit zof's address space"; end_zof; return 1; }
  place_second_monitor right || { fail "xrandr cannot plug the second monitor in"; end_zof; return 1; }
  kill -CONT "$zof_pid"
  wait_for_exit "$zof_pid" 10000 || { fail "still running 10 s after the monitor came"; end_zof; return 1; }
  [ "$exit_status" = 1 ] || fail "ended with status $exit_status, not 1"
  local said
  said=$(cat "$work/short.stderr")
  case $said in
    "zof: not enough memory for "*) note "said: $said" ;;
    *) fail "said '$said', not one line on what memory was short for" ;;
  esac
  [ "$(wc -l <"$work/short.stderr")" -eq 1 ] || fail "said more than one line: $said"
  place_second_monitor right
}

# Zof.scr's windows under Wine: one for each monitor, named after the program.
zof_scr_windows() { xwininfo -root -children 2>/dev/null | grep -c '"Zof": ("zof.scr"'; }

# Under Wine, whose calendar time the probe cannot fix, with the second monitor to the right:
# Wine places a window made at a negative origin off the screen, so the left layout is the X11
# host's to show. A button on the second monitor ends it.
windows_saver_covers_every_monitor() {
  place_second_monitor right
  xsetroot -solid "$desktop"
  local name width height x y role
  read -r name width height x y role < <(monitors | grep -v primary)
  xdotool mousemove $((x + width / 2)) $((y + height / 2))
  "$wine" "$zof_scr" /s &
  local pid=$!
  track "$pid"
  wait_until 30000 eval '[ "$(zof_scr_windows)" -ge 2 ]' ||
    { fail "Zof.scr made $(zof_scr_windows) windows, not one for each of the 2 monitors"; return 1; }
  # The first frames, and the stages built before them, take a while under Wine.
  wait_until "$patience_ms" monitors_look_alike "$work/wine.png" ||
    note "not every monitor showed its picture within $patience_text"
  [ -f "$work/wine.png" ] || { fail "no screenshot"; return 1; }
  monitors_show_their_pictures "$work/wine.png" alike
  local showing
  showing=$(desktop_pixels "$work/wine.png")
  [ "$showing" = 0 ] || fail "$showing pixels of the desktop show: $work/wine.png"
  xdotool click 1
  wait_for_exit "$pid" 10000 || { fail "a button on the second monitor did not end it within 10 s"; return 1; }
  [ "$exit_status" -eq 0 ] || fail "ended with status $exit_status"
  [ "$(zof_scr_windows)" -eq 0 ] || fail "windows of Zof.scr are left"
}

# The daemon itself, which gives each monitor a window of the monitor's size and runs one zof in
# each (xscreensaver runs no display mode for root, so as root it runs as the system user
# zoftest). Each zof takes its window's size, seeded and stopped by the probe as above.
processes_of() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$(realpath "$zof")" ] && echo "${process#/proc/}"
  done
}
stopped_zofs() {
  local pid count=0
  for pid in $(processes_of); do is_stopped "$pid" && count=$((count + 1)); done
  echo "$count"
}
xscreensaver_runs_a_zof_of_its_size_on_each_monitor() {
  place_second_monitor right
  local home=$work/home user=()
  mkdir -p "$home/.config/zof"
  cp "$work/config/KivScrSvr.ini" "$home/.config/zof/"
  cp "$XAUTHORITY" "$home/.Xauthority"
  cat >"$home/.xscreensaver" <<PREFERENCES
mode:		one
selected:	0
timeout:	0:30:00
lock:		False
fade:		False
unfade:		False
splash:		False
programs:	"Zof" env LD_PRELOAD=$probe ZOF_PROBE_TIME=$seed ZOF_PROBE_FRAMES=$stop_after $(realpath "$zof") --root \\n\\

PREFERENCES
  if [ "$(id -u)" -eq 0 ]; then
    id zoftest >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin zoftest ||
      { fail "cannot make the user zoftest"; return 1; }
    chmod 755 "$work"
    chown -R zoftest: "$home"
    user=(setpriv --reuid=zoftest --regid=zoftest --init-groups)
  fi
  "${user[@]}" env -i HOME="$home" USER=zoftest LOGNAME=zoftest PATH=/usr/bin:/bin LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XAUTHORITY="$home/.Xauthority" \
    xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
  local daemon=$!
  track "$daemon"
  wait_until 30000 eval 'xscreensaver-command -version >/dev/null 2>&1' ||
    { fail "the daemon did not answer: $(tail -n 5 "$work/xscreensaver.log")"; return 1; }
  xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed"
  if wait_until 60000 eval '[ "$(stopped_zofs)" -ge 2 ]'; then
    import -window root "$work/xscreensaver.png" 2>/dev/null || fail "no screenshot"
    note "$(stopped_zofs) zof processes"
    monitors_show_their_pictures "$work/xscreensaver.png" exact
  else
    fail "xscreensaver ran $(processes_of | wc -w) zof processes, $(stopped_zofs) of them reached frame $stop_after: $(tail -n 5 "$work/xscreensaver.log")"
  fi
  xscreensaver-command -exit >/dev/null 2>&1
  local pid
  for pid in $(processes_of); do kill -CONT "$pid"; done
  wait_until 10000 eval '[ -z "$(processes_of)" ]' || fail "zof processes are left: $(processes_of)"
  wait_for_exit "$daemon" 10000 || { kill -9 "$daemon"; fail "the daemon did not exit"; }
}

run_named_case "zof /s, the second monitor to the right" full_screen_covers_every_monitor right
run_named_case "zof /s, the second monitor to the left" full_screen_covers_every_monitor left
run_case root_draws_a_picture_into_each_monitors_part
for background in shore space earth; do
  run_named_case "zof --root --background $background covers a green desktop at once, one monitor" \
    root_covers_the_desktop_at_once off "$background"
  run_named_case "zof --root --background $background covers a green desktop at once, two monitors" \
    root_covers_the_desktop_at_once right "$background"
done
run_named_case "a 5-pixel move on the second monitor closes" second_monitor_input "mousemove_relative 2 3" yes
run_named_case "a 4-pixel move on the second monitor does not" second_monitor_input "mousemove_relative 1 3" no
run_named_case "a key with the pointer on the second monitor closes" second_monitor_input "key a" yes
run_named_case "a button on the second monitor closes" second_monitor_input "click 1" yes
run_case monitors_that_come_and_go_are_covered_and_let_go
run_case primary_runs_on_across_a_plug_and_an_unplug
run_case the_pointer_that_the_server_moves_with_its_monitor_closes_nothing
run_case a_monitor_without_memory_ends_the_saver_as_at_the_start
run_case xscreensaver_runs_a_zof_of_its_size_on_each_monitor
if [ -n "$zof_scr" ]; then
  # shellcheck source=../../lib/wine.sh
  . "$(dirname "$0")/../../lib/wine.sh"
  note "$(fresh_wine_prefix)"
  settings=$(windows_folder APPDATA)/Zof
  mkdir -p "$settings" && cp "$work/config/KivScrSvr.ini" "$settings/"
  run_named_case "Zof.scr /s under Wine, the second monitor to the right" windows_saver_covers_every_monitor
fi
finish_cases
