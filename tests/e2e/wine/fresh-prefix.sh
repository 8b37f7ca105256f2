# Sourced by the scripts that run both renderers side by side: a fresh Wine prefix and an empty
# settings folder in a new work folder, both removed on exit. Needs $wine, $wineserver and a
# fail_setup function; sets $work.
#   start_fresh_prefix <name for the work folder>
start_fresh_prefix() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  # Neither build may read a settings file of the user's: Linux reads this empty folder, and
  # the new prefix's Windows directory holds no KivScrSvr.ini.
  export ZOF_CONFIG_DIR=$work/config
  mkdir -p "$ZOF_CONFIG_DIR"
  trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  if ! "$wine" wineboot -i >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log" >&2
    fail_setup "wineboot -i failed"
  fi
}
