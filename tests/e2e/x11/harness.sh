# What the X11 end-to-end scripts share: ending what they started, and waiting for a condition.
# The sourcing script sets `work` (its scratch folder), `failures` (a count) and `started` (the
# pids to end on exit) first.

finish() {
  local pid
  for pid in "${started[@]}"; do kill -9 "$pid" 2>/dev/null; done
  if [ "$failures" -eq 0 ]; then rm -rf "$work"; else echo "screenshots and logs kept in $work" >&2; fi
}
trap finish EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs the command every 50 ms until it succeeds or `seconds` have passed.
within() {
  local seconds=$1
  shift
  local until=$(($(now_ms) + seconds * 1000))
  until "$@"; do
    [ "$(now_ms)" -lt "$until" ] || return 1
    sleep 0.05
  done
}

running() { kill -0 "$1" 2>/dev/null; }
