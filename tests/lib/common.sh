# shellcheck shell=bash disable=SC2034  # the variables set here are read by the scripts
# What every end-to-end script, long run and benchmark shares: set-up failures, the check for
# the tools a script runs, deadline waits, clean-up at exit, and cases that each print one line.
# Sourced by bash scripts that run under `set -uo pipefail`; xvfb.sh and wine.sh source it too.
[ -n "${zof_common_loaded:-}" ] && return 0
zof_common_loaded=1

script_name=$(basename "$0")

# A script that cannot run at all ends at once and says why, under its own name.
fail_setup() {
  echo "$script_name: $*" >&2
  exit 1
}

# --- Tools ----------------------------------------------------------------------------------

# The Debian package that installs a tool. A tool not in this list is a mistake in the script,
# so it fails the run rather than going unchecked.
package_of() {
  case $1 in
    xvfb-run | Xvfb) echo xvfb ;;
    xauth) echo xauth ;;
    xdotool) echo xdotool ;;
    xwininfo | xdpyinfo | xprop) echo x11-utils ;;
    Xorg) echo xserver-xorg-core ;;
    xrandr | xsetroot) echo x11-xserver-utils ;;
    import | convert | compare | identify) echo imagemagick ;;
    ipcs | setpriv | runuser | prlimit) echo util-linux ;;
    sway | swaymsg) echo sway ;;
    grim) echo grim ;;
    swayidle) echo swayidle ;;
    weston | weston-info) echo weston ;;
    mutter) echo mutter ;;
    kwin_wayland) echo kwin-wayland ;;
    Xwayland) echo xwayland ;;
    dbus-run-session) echo dbus-daemon ;;
    pgrep) echo procps ;;
    timeout | realpath | od | getconf | stat | comm | df | dd | mkfifo | md5sum | sha256sum)
      echo coreutils ;;
    chromium) echo chromium ;;
    g++) echo g++ ;;
    node) echo nodejs ;;
    cmp) echo diffutils ;;
    cmake) echo cmake ;;
    dpkg-deb) echo dpkg ;;
    lintian) echo lintian ;;
    desktop-file-validate) echo desktop-file-utils ;;
    xmllint) echo libxml2-utils ;;
    man) echo man-db ;;
    col) echo bsdextrautils ;;
    ldd) echo libc-bin ;;
    xscreensaver | xscreensaver-command | xscreensaver-settings) echo xscreensaver ;;
    mate-screensaver | mate-screensaver-command | mate-screensaver-preferences) echo mate-screensaver ;;
    gsettings) echo libglib2.0-bin ;;
    unshare | mountpoint) echo util-linux ;;
    mount | umount) echo mount ;;
    x86_64-w64-mingw32-objdump | x86_64-w64-mingw32-objcopy) echo binutils-mingw-w64-x86-64 ;;
    strings) echo binutils ;;
    gzip) echo gzip ;;
    osslsigncode) echo osslsigncode ;;
    openssl) echo openssl ;;
    *) return 1 ;;
  esac
}

# Every tool or a failure that names each missing one and the packages to install.
#   require_tools <tool>...
require_tools() {
  local tool package missing=() packages=()
  for tool in "$@"; do
    package=$(package_of "$tool") || fail_setup "no Debian package is known for the tool '$tool'"
    command -v "$tool" >/dev/null 2>&1 && continue
    missing+=("$tool")
    [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] ||
    fail_setup "${missing[*]} missing (Debian: apt-get install ${packages[*]}; ./dev test installs them)"
}

# --- Time and deadlines ---------------------------------------------------------------------

# Milliseconds of the calendar clock. EPOCHREALTIME costs no process, so a wait that looks
# often does not spend its time asking for the time.
now_ms() {
  local micro=${EPOCHREALTIME/[.,]/}
  echo $((micro / 1000))
}

# Runs the command every 50 ms until it succeeds; false once `ms` have passed without success.
#   wait_until <ms> <command>...
wait_until() {
  local until=$(($(now_ms) + $1))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$until" ] || return 1
    sleep 0.05
  done
}

running() { kill -0 "$1" 2>/dev/null; }

# Starts the command in the background with its standard output in the file, emptied first by
# this shell, and tracks it; its pid goes to `started_pid`. A background command opens its
# files itself, once it is scheduled, which on a loaded machine may come after the caller's
# first look at the file: what an earlier start wrote there would pass for this one's output,
# or be cut away between the look and the read. Redirections given to the call (2>file) are
# made at once, and the command inherits them.
#   start_writing <file> <command>...
started_pid=
start_writing() {
  local file=$1
  shift
  : >"$file"
  "$@" >"$file" &
  started_pid=$!
  track "$started_pid"
}

# How long a wait for something that should come at once may last before it counts as never.
# Generous, since the machine may be shared and loaded; a wait ends as soon as its condition
# holds, so a sound run never waits for it.
patience_ms=30000
patience_seconds=$((patience_ms / 1000))
patience_text="$patience_seconds s"

# Waits at most `ms` for the process, a child of this shell, to end. Its status goes to
# `exit_status`, the time it was seen gone to `exited_at` and the time waited to `exit_ms`; when
# it is still running, `exit_status` is "none" and the wait is false. It looks every 10 ms, so
# that the latencies the scripts report are not mostly the wait's own.
#   wait_for_exit <pid> <ms>
exit_status=none
exited_at=
exit_ms=
wait_for_exit() {
  local pid=$1 start
  start=$(now_ms)
  local until=$((start + $2))
  while running "$pid"; do
    if [ "$(now_ms)" -ge "$until" ]; then
      exit_status=none
      return 1
    fi
    sleep 0.01
  done
  exited_at=$(now_ms)
  exit_ms=$((exited_at - start))
  wait "$pid"
  exit_status=$?
}

# Runs $zof with the arguments under one limit of `ulimit` (its option and value), its stderr in
# limited.stderr of the work folder. It either does its work, which the command `works` tells
# (true: it runs in `limited_pid`, for the caller to end), or exits 1, or 255 where it could not
# start, its last line one of zof's that says what ran short (false). Never a picture left
# black, nor a trap or a crash. A limit under what the libraries need to load is refused by the
# dynamic loader (127), before zof runs.
#   under_limit <works> <option> <value> <argument>...
limited_pid=
under_limit() {
  local works=$1 option=$2 value=$3
  shift 3
  local what="zof $* under ulimit $option $value" outcome= last
  (ulimit "$option" "$value" && exec "$zof" "$@") 2>"$work/limited.stderr" &
  limited_pid=$!
  track "$limited_pid"
  wait_until "$patience_ms" eval 'if ! running "$limited_pid"; then outcome=ended; elif '"$works"'; then outcome=works; fi; [ -n "$outcome" ]'
  [ "$outcome" != works ] || return 0
  if [ "$outcome" != ended ]; then
    fail "$what neither worked nor ended within $patience_text; $(tail -c 300 "$work/limited.stderr")"
    kill -9 "$limited_pid" 2>/dev/null
    return 1
  fi
  wait "$limited_pid"
  local code=$?
  last=$(grep -v -e '^$' -e 'dbind-WARNING' "$work/limited.stderr" | tail -n 1)
  if [ "$code" = 127 ] && grep -q 'error while loading shared libraries' "$work/limited.stderr"; then
    note "$what: the loader refused"
  elif [ "$code" != 1 ] && [ "$code" != 255 ]; then
    fail "$what exited with $code: $(tail -c 300 "$work/limited.stderr")"
  elif [[ $last != "zof: "* ]]; then
    fail "$what exited with $code, its last line not zof's: $(tail -c 300 "$work/limited.stderr")"
  else
    note "$what: $code, $last"
  fi
  return 1
}

# --- Clean-up at exit -----------------------------------------------------------------------

zof_exit_actions=()
zof_tracked=()

# Runs the command when the script ends, however it ends; the last registered runs first.
#   at_exit '<command>'
at_exit() { zof_exit_actions=("$1" "${zof_exit_actions[@]}"); }

# Ends the process when the script ends, if it is still running then.
#   track <pid>
track() { zof_tracked+=("$1"); }

# True while the process is a child of this script's shell. A tracked process that ended long
# ago may have handed its id on to another program meanwhile: ids wrap at pid_max, 32768 on
# many machines, and the tests of several runs at once start thousands of processes a minute.
is_own_child() {
  local stat ppid
  read -r stat 2>/dev/null </proc/"$1"/stat || return 1
  # The fields after the command's name, which is in parentheses and may hold spaces.
  read -r _ ppid _ <<<"${stat##*) }"
  [ "$ppid" = "$$" ]
}

zof_on_exit() {
  local pid action
  for pid in "${zof_tracked[@]}"; do is_own_child "$pid" && kill -9 "$pid" 2>/dev/null; done
  for action in "${zof_exit_actions[@]}"; do eval "$action"; done
  return 0
}
trap zof_on_exit EXIT
# A signal ends the script through exit, so that its clean-up runs.
trap 'exit 130' INT
trap 'exit 143' TERM

# A scratch folder in `work`, removed at exit when every case passed and kept, with a line that
# says where, when one failed, for its screenshots and logs.
#   make_work_folder <name>
make_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || fail_setup "cannot make a scratch folder"
  at_exit 'if [ "$failures" -eq 0 ]; then rm -rf "$work"; else echo "screenshots and logs kept in $work" >&2; fi'
}

# --- Cases ----------------------------------------------------------------------------------

# A case is a function. It reports what went wrong with `fail` and what it saw with `note`, and
# it goes on after a failure where the rest still tells something. Each case ends with one line:
# "ok" or "FAIL", its name and its notes. Each failure is printed when it happens, indented above
# that line, so that a case that hangs afterwards still shows what went wrong. A script may define
# `describe_failure`, whose lines (a screenshot, the windows on the screen) follow every failure,
# taken at the moment of the failure. `case_tag`, when set, stands before every case's name, such
# as the X server a run uses.
failures=0
case_count=0
failed_cases=0
current_case=
case_tag=${case_tag:-}
zof_case_notes=()

fail() {
  failures=$((failures + 1))
  local text=$*
  if declare -F describe_failure >/dev/null; then text+=$'\n'$(describe_failure 2>&1); fi
  if [ -n "$current_case" ]; then
    echo "$text" | sed '1s/^/  - /;2,$s/^/      /' >&2
  else
    echo "FAIL $case_tag$text" | sed '2,$s/^/    /' >&2
  fi
  return 0
}

note() {
  if [ -n "$current_case" ]; then zof_case_notes+=("$*"); else echo "$case_tag$*"; fi
}

# Runs one case under the given name.
#   run_named_case "<name>" <function> [argument...]
run_named_case() {
  local name=$1
  shift
  current_case=$name
  zof_case_notes=()
  local before=$failures status=0
  "$@" || status=$?
  if [ "$failures" -eq "$before" ] && [ "$status" -ne 0 ]; then
    fail "the case ended with status $status"
  fi
  local line="$case_tag$name"
  if [ ${#zof_case_notes[@]} -gt 0 ]; then
    local joined
    joined=$(printf '%s; ' "${zof_case_notes[@]}")
    line="$line: ${joined%; }"
  fi
  case_count=$((case_count + 1))
  if [ "$failures" -eq "$before" ]; then
    echo "ok   $line"
  else
    failed_cases=$((failed_cases + 1))
    echo "FAIL $line" >&2
  fi
  current_case=
}

# Runs one case named after its function, with the underscores read as spaces.
#   run_case <function> [argument...]
run_case() { run_named_case "${1//_/ }" "$@"; }

# Ends the script with the count of cases: status 0 when every one passed.
finish_cases() {
  local cases="$case_count cases"
  [ "$case_count" -ne 1 ] || cases="1 case"
  if [ "$failures" -eq 0 ]; then
    echo "$script_name: $case_tag$cases passed"
  else
    echo "$script_name: $case_tag$failed_cases of $cases failed, $failures failures in all" >&2
  fi
  exit $((failures > 0))
}
