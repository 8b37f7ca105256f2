#!/usr/bin/env bash
# What the end-to-end scripts' waits take from common.sh and a loaded machine once broke: a
# program started by start_writing is read from its own output, never from an earlier start's,
# however late it comes to open the file.
#   common-test.sh
set -uo pipefail
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
make_work_folder zof-common

# Three starts over one file, each program slower to write than the look that follows its start:
# the look finds the file empty, never the line of the start before, and the wait then reads the
# program's own line. Its standard error goes where the call's redirection says.
each_start_is_read_from_its_own_output() {
  local start seen
  echo "a line of an earlier run" >"$work/out"
  for start in 1 2 3; do
    start_writing "$work/out" bash -c 'sleep 0.2; echo "start $1"; echo "error $1" >&2' _ "$start" \
      2>"$work/err"
    # Read as the waits first look, by the shell itself, before any other process runs.
    seen=
    [ ! -s "$work/out" ] || IFS= read -r seen <"$work/out"
    [ -z "$seen" ] || fail "start $start: the file held '$seen' right after the start"
    wait_until "$patience_ms" eval '[ "$(cat "$work/out")" = "start $start" ]' ||
      fail "start $start: the file holds '$(cat "$work/out")', not 'start $start'"
    wait "$started_pid"
    [ "$(cat "$work/err")" = "error $start" ] ||
      fail "start $start: its standard error is '$(cat "$work/err")', not 'error $start'"
  done
}

run_case each_start_is_read_from_its_own_output
finish_cases
