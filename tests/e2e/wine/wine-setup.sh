# Sourced first by every script that runs a program under Wine: where Wine is, set-up failures
# that name the script, the check for Wine and the other tools a script needs, and a fresh Wine
# prefix.

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

fail_setup() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# Wine and then each tool, or a failure that names the Debian packages to install.
#   require_wine_and "<packages>" <tool>...
require_wine_and() {
  local packages=$1
  shift
  [ -x "$wine" ] || fail_setup "Wine is missing: $wine does not exist (apt-get install wine64)"
  [ -x "$wineserver" ] || fail_setup "Wine is incomplete: no $wineserver (apt-get install wine64)"
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail_setup "$tool is missing (apt-get install $packages)"
  done
}

# A fresh Wine prefix and an empty settings folder in a new work folder, both removed on exit;
# sets $work.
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
