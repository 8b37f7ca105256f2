# shellcheck shell=bash disable=SC2034  # the variables set here are read by the scripts
# Scripts that run Windows programs: where Debian's Wine is, the check for it, and a fresh
# prefix for each run, so that no run sees what another left in a prefix.
[ -n "${zof_wine_loaded:-}" ] && return 0
zof_wine_loaded=1
# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# wine64 installs its loader off PATH, and there is no 32-bit Wine beside it.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

require_wine() {
  [ -x "$wine" ] || fail_setup "Wine is missing: $wine does not exist (Debian: apt-get install wine64)"
  [ -x "$wineserver" ] || fail_setup "Wine is incomplete: $wineserver does not exist (Debian: apt-get install wine64)"
}

# A new 64-bit prefix in a temporary folder of its own, ended with wineserver -k and removed at
# exit. Wine's windows are unmanaged: Xvfb runs no window manager, and Wine waits up to 2 s for
# one to withdraw each managed window that it hides. Runs inside the X server, since wineboot
# needs one. Prints one line with the time the prefix took.
fresh_wine_prefix() {
  require_wine
  local folder start
  start=$(now_ms)
  folder=$(mktemp -d "${TMPDIR:-/tmp}/zof-wine.XXXXXX") || fail_setup "cannot make a folder for the Wine prefix"
  export WINEPREFIX=$folder/prefix WINEARCH=win64 WINEDEBUG=-all
  # A fresh prefix would otherwise stop to offer the Mono and Gecko installers.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  zof_wine_folder=$folder
  at_exit '"$wineserver" -k >/dev/null 2>&1; rm -rf "$zof_wine_folder"'
  # Setting up a prefix complains about the 32-bit half that Debian does not install; its
  # messages are shown only when it fails.
  if ! "$wine" wineboot -i >"$folder/wineboot.log" 2>&1; then
    cat "$folder/wineboot.log" >&2
    fail_setup "wineboot -i failed"
  fi
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >"$folder/reg.log" 2>&1 || {
    cat "$folder/reg.log" >&2
    fail_setup "cannot make Wine's windows unmanaged"
  }
  echo "a fresh Wine prefix with unmanaged windows, ready in $(($(now_ms) - start)) ms"
}

# The Linux path of a folder that a variable of the Windows environment names, such as APPDATA,
# in the current prefix.
windows_folder() {
  local folder
  folder=$("$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r') && [ "$folder" != "%$1%" ] &&
    "$wine" winepath -u "$folder" 2>/dev/null
}

# What the screen showed at a failure, kept in `failure_dir` (when the script sets it) under the
# case's name, with the top-level windows of Wine's programs; common.sh's fail calls it.
describe_failure() {
  [ -n "${failure_dir:-}" ] || return 0
  local shot
  shot=$failure_dir/$(tr -c 'A-Za-z0-9-' '-' <<<"${current_case:-${script_name%.sh}}" | sed 's/-*$//').png
  import -window root "$shot" 2>/dev/null
  echo "top-level X windows of Wine's programs:"
  xwininfo -root -tree 2>/dev/null | grep -F '.exe"' | grep -vF '"Default IME"' | sed 's/^ */  /'
  echo "screenshot: $shot"
}
