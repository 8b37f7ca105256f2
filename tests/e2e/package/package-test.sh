#!/usr/bin/env bash
# The Debian package as a user and Debian's tools meet it: its name and relations, the files it
# holds and their modes, what lintian says of it, its man pages, desktop entry, theme of MATE's
# screen saver, icons and xscreensaver entry, and the installed programs run from an unpacked copy: zof-render draws
# frames, zof prints its usage and shows its dialog, and takes every setting option that the
# xscreensaver entry writes.
#   package-test.sh FOLDER   (the folder that make-package.sh filled)
set -uo pipefail
folder=$1

# shellcheck source=../../lib/xvfb.sh
. "$(dirname "$0")/../../lib/xvfb.sh"
require_tools dpkg-deb lintian comm desktop-file-validate xmllint man col identify convert import \
  xvfb-run xdotool od ldd
rerun_under_xvfb --seconds 150 1024x768 -noreset -- "$@"

make_work_folder zof-package
export ZOF_CONFIG_DIR=$work/config  # never the user's own settings
schema=$(dirname "$0")/xscreensaver-config.rng

package=$(ls "$folder"/zof_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || fail_setup "no package in $folder; make-package.sh makes it"
root=$work/root
dpkg-deb -x "$package" "$root" || fail_setup "dpkg-deb cannot unpack $package"
architecture=$(dpkg --print-architecture)

field() { dpkg-deb -f "$package" "$1"; }

package_is_named_and_related_as_debian_expects() {
  [ "$(basename "$package")" = "zof_1.0.0-1_$architecture.deb" ] ||
    fail "the package is $(basename "$package"), not zof_1.0.0-1_$architecture.deb"
  local cases=(
    "Package=zof"
    "Version=1.0.0-1"
    "Architecture=$architecture"
    "Section=x11"
    "Priority=optional"
    "Recommends=fonts-ipafont-gothic"
    "Suggests=xscreensaver"
  )
  local c name expected
  for c in "${cases[@]}"; do
    name=${c%%=*}
    expected=${c#*=}
    [ "$(field "$name")" = "$expected" ] || fail "$name is '$(field "$name")', not '$expected'"
  done
  # dpkg-shlibdeps names the libraries that the programs link, with their versions.
  local depends names library
  depends=$(field Depends)
  names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
  for library in libc6 libstdc++6 libx11-6 libxext6 libgtk-3-0 libpng16-16 libgif7 \
    libgtk-layer-shell0 libwayland-client0; do
    grep -qxF "$library" <<<"$names" || fail "Depends does not name $library: $depends"
  done
  field Maintainer | grep -qE '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer is '$(field Maintainer)'"
  [ -n "$(field Description)" ] || fail "the package has no description"
}

package_holds_exactly_the_files_a_user_needs() {
  local expected=(
    "-rwxr-xr-x ./usr/bin/zof"
    "-rwxr-xr-x ./usr/bin/zof-render"
    "lrwxrwxrwx ./usr/libexec/xscreensaver/zof -> ../../bin/zof"
    "-rw-r--r-- ./usr/share/xscreensaver/config/zof.xml"
    "-rw-r--r-- ./usr/share/man/man6/zof.6.gz"
    "-rw-r--r-- ./usr/share/man/man1/zof-render.1.gz"
    "-rw-r--r-- ./usr/share/applications/zof.desktop"
    "-rw-r--r-- ./usr/share/applications/screensavers/zof.desktop"
    "-rw-r--r-- ./usr/share/doc/zof/copyright"
    "-rw-r--r-- ./usr/share/lintian/overrides/zof"
    "-rw-r--r-- ./usr/share/doc/zof/changelog.Debian.gz"
  )
  local size
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x$size/apps/zof.png")
  done
  local listing
  listing=$(dpkg-deb -c "$package")
  local held
  held=$(awk '$1 !~ /^d/ { line = $1 " " $6; for (i = 7; i <= NF; i++) line = line " " $i; print line }' <<<"$listing" | sort)
  local wanted
  wanted=$(printf '%s\n' "${expected[@]}" | sort)
  if [ "$held" != "$wanted" ]; then
    fail "the package's files differ from the expected ones:"
    diff <(echo "$wanted") <(echo "$held") >&2
  fi
  # Read here, not in a pipe, whose subshell would lose the failures.
  local owner
  while read -r owner; do
    fail "a file is owned by $owner, not root/root"
  done < <(awk '{ print $2 }' <<<"$listing" | grep -vx 'root/root' | head -n 3)
  local line
  while read -r line; do
    fail "a folder has the mode $line, not drwxr-xr-x"
  done < <(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $6 }' <<<"$listing" | head -n 3)
  [ "$(readlink -f "$root/usr/libexec/xscreensaver/zof")" = "$(readlink -f "$root/usr/bin/zof")" ] ||
    fail "the xscreensaver hack does not lead to the installed zof"
}

# Clean: no error, warning or note. The one tag the package overrides, with its reason, is that
# its first upload closes no ITP bug, since it is not uploaded to Debian.
lintian_reports_nothing() {
  local report
  report=$(lintian --info --display-info "$package" 2>&1 | grep -v 'running with root privileges')
  if grep -q '^[EWI]: ' <<<"$report"; then
    fail "lintian reports:"
    grep '^[EWI]: ' <<<"$report" >&2
  fi
  local overridden
  overridden=$(lintian --show-overrides "$package" 2>&1 | grep -c '^O: ')
  [ "$overridden" = 1 ] || fail "lintian finds $overridden overridden tags, not the one of the ITP bug"
}

# A gzip file made with -9n: no name or time in the header, the highest level noted in it.
gzipped_as_policy_asks() {
  local header
  header=$(od -An -tx1 -N10 "$1" | tr -d ' \n')
  # Magic 1f8b, method 08, flags 00 (no name), time 00000000, extra flags 02 (the best level).
  [ "${header:0:18}" = 1f8b08000000000002 ] ||
    fail "$(basename "$1") is not compressed with gzip -9n (header $header)"
}

man_pages_describe_modes_options_files_and_exit_codes() {
  local page
  for page in man6/zof.6.gz man1/zof-render.1.gz; do
    gzipped_as_policy_asks "$root/usr/share/man/$page"
  done
  gzipped_as_policy_asks "$root/usr/share/doc/zof/changelog.Debian.gz"
  local text warnings
  for page in man6/zof.6.gz man1/zof-render.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $page: $warnings"
  done
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man6/zof.6.gz" 2>/dev/null | col -b)
  local word
  for word in "/s" "/p window" "/c" "--root" "--window-id" "--help" "XSCREENSAVER_WINDOW" \
    "ZOF_CONFIG_DIR" "KivScrSvr.ini" "~/.config/zof" "EXIT STATUS" "255" "SIGTERM" \
    "/usr/libexec/xscreensaver/zof" "/usr/share/xscreensaver/config/zof.xml" "16-bit"; do
    grep -qF -- "$word" <<<"$text" || fail "zof(6) does not mention '$word'"
  done
  # Each setting option as the heading of its paragraph, which ends with its default.
  local option argument value paragraph
  while read -r option argument value; do
    paragraph=$(sed 's/^[[:space:]]*//' <<<"$text" | grep -A 1 -xF -e "$option $argument")
    if [ -z "$paragraph" ]; then
      fail "zof(6) does not list '$option $argument'"
    else
      grep -qF "by default $value." <<<"$paragraph" || fail "zof(6) does not give $option's default, $value"
    fi
  done < <(setting_options)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man1/zof-render.1.gz" 2>/dev/null | col -b)
  for word in "--size" "--frames" "--seed" "--ini" "--set" "--out" "--every" "--gif" "--bench" \
    "--pictures" "ZOF_CONFIG_DIR" "KivScrSvr.ini" "EXIT STATUS"; do
    grep -qF -- "$word" <<<"$text" || fail "zof-render(1) does not mention '$word'"
  done
}

# Every option that a program's --help names, its man page names too, and the other way round;
# and for zof the Windows modes beside them.
#   man_page_and_help_name_the_same_options <program> <page> [word...]
man_page_and_help_name_the_same_options() {
  local program=$1 page=$2
  shift 2
  local help text
  help=$("$root/usr/bin/$program" --help)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/$page" 2>/dev/null | col -b)
  options() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }
  local only
  only=$(comm -23 <(options <<<"$help") <(options <<<"$text") | tr '\n' ' ')
  [ -z "$only" ] || fail "$program --help names $only, which $page does not"
  only=$(comm -13 <(options <<<"$help") <(options <<<"$text") | tr '\n' ' ')
  [ -z "$only" ] || fail "$page names $only, which $program --help does not"
  [ "$(options <<<"$help" | wc -l)" -gt 5 ] || fail "$program --help names hardly an option: $help"
  local word
  for word in "$@"; do
    grep -qF -- "$word" <<<"$help" || fail "$program --help does not name $word"
    grep -qF -- "$word" <<<"$text" || fail "$page does not name $word"
  done
}

copyright_is_machine_readable() {
  local copyright=$root/usr/share/doc/zof/copyright
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file does not start with the machine-readable format's URL"
  grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no paragraph for every file"
  grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no license"
}

desktop_entry_opens_the_dialog() {
  local entry=$root/usr/share/applications/zof.desktop
  local report
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate has hints: $report"
  local cases=(
    "Type=Application" "Name=Zof" "Exec=zof /c" "Icon=zof" "Terminal=false"
    "Categories=Settings;DesktopSettings;"
  )
  local c
  for c in "${cases[@]}"; do
    grep -qxF "$c" "$entry" || fail "zof.desktop does not say $c"
  done
  grep -qE '^Name\[ja\]=.*スクリーンセーバー' "$entry" || fail "zof.desktop has no Japanese name"
}

# The theme of MATE's screen saver (and Xfce's), which runs the hack where Debian puts it. The
# one hint allowed is that Screensaver, which the screen saver's menu asks for, is none of the
# main categories that freedesktop.org registers for menus.
screen_saver_theme_runs_the_hack() {
  local entry=$root/usr/share/applications/screensavers/zof.desktop
  local report
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
  report=$(grep -v 'value "Screensaver;" for key "Categories" .* does not contain a registered main category' <<<"$report")
  [ -z "$report" ] || fail "desktop-file-validate has hints: $report"
  local cases=(
    "Type=Application" "Name=Zof" "Exec=/usr/libexec/xscreensaver/zof --root"
    "TryExec=/usr/libexec/xscreensaver/zof" "Categories=Screensaver;" "OnlyShowIn=MATE;"
  )
  local c
  for c in "${cases[@]}"; do
    grep -qxF "$c" "$entry" || fail "screensavers/zof.desktop does not say $c"
  done
  grep -qE '^Comment=.*chick' "$entry" || fail "screensavers/zof.desktop does not describe Zof"
  # Its settings are the dialog's, so the entry says where that is.
  grep -qE '^Comment=.*"Zof" among the desktop.s settings' "$entry" ||
    fail "screensavers/zof.desktop does not say where its settings are set"
  [ -L "$root/usr/libexec/xscreensaver/zof" ] || fail "the theme's hack is not in the package"
}

icons_are_the_chick_in_every_size() {
  local size icon geometry opaque corner
  for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x$size/apps/zof.png
    geometry=$(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null)
    [ "$geometry" = "${size}x$size srgba" ] || fail "$icon is '$geometry', not ${size}x$size with alpha"
    # The chick stands on a clear background: its corner is transparent, its body opaque.
    corner=$(convert "$icon" -format '%[fx:p{0,0}.a]' info: 2>/dev/null)
    opaque=$(convert "$icon" -alpha extract -format '%[fx:mean]' info: 2>/dev/null)
    [ "$corner" = 0 ] || fail "the corner of $icon is not transparent (alpha $corner)"
    awk -v m="$opaque" 'BEGIN { exit !(m > 0.2 && m < 0.8) }' ||
      fail "the chick covers $opaque of $icon, not a fifth to four fifths"
  done
}

xscreensaver_entry_describes_the_hack() {
  local config=$root/usr/share/xscreensaver/config/zof.xml
  local report
  report=$(xmllint --noout "$config" 2>&1) || fail "zof.xml is not well-formed: $report"
  [ "$(xmllint --xpath 'string(/screensaver/@name)' "$config")" = zof ] ||
    fail "zof.xml does not name the hack zof"
  [ "$(xmllint --xpath 'string(/screensaver/@_label)' "$config")" = Zof ] ||
    fail "zof.xml does not label the hack Zof"
  # Drawn where xscreensaver says, from the entry's own settings alone: a control left at its
  # default writes no option, and the file of zof's dialog must not fill that gap.
  local fixed
  fixed=$(xmllint --xpath '/screensaver/command/@arg' "$config" 2>/dev/null | sed 's/^ *arg="//; s/"$//' | tr '\n' ' ')
  [ "$fixed" = "--root --no-settings-file " ] ||
    fail "zof.xml runs the hack with '$fixed', not '--root --no-settings-file'"
  zof_takes --no-settings-file || fail "zof refuses the entry's fixed --no-settings-file"
  local description
  description=$(xmllint --xpath 'string(/screensaver/_description)' "$config")
  grep -q 'chick' <<<"$description" || fail "zof.xml has no description: '$description'"
  # Written as xscreensaver's own entries are: beside the preview, xscreensaver-settings shows
  # the first paragraph and the last, each joined into one line, so that a long one widens its
  # window (to the whole screen with the description of Zof 1.0.0); the last says who wrote the
  # hack and, for the frame's title, the year.
  local paragraphs=()
  mapfile -t paragraphs < <(awk 'BEGIN { RS = "" } { gsub(/[ \t]*\n[ \t]*/, " "); gsub(/^ +| +$/, ""); print }' <<<"$description")
  local first=${paragraphs[0]:-} last=${paragraphs[${#paragraphs[@]} - 1]:-}
  [ "${#first}" -le 100 ] ||
    fail "zof.xml's first paragraph, which shows as one line, has ${#first} characters, not 100 at most: '$first'"
  [[ $last =~ ^Written\ by\ [^\;]+\;\ [0-9]{4}\.$ ]] ||
    fail "zof.xml's last paragraph is not 'Written by ...; YEAR.': '$last'"
}

# The setting options as the installed zof's --help lists them, one a line: the option, what it
# takes ("N", or the words such as "1|2|3") and its default.
setting_options() {
  "$root/usr/bin/zof" --help | awk '
    /^Setting options:/ { on = 1; next }
    /^Settings:/ { on = 0 }
    on && /^  --/ { option = $1; takes = $2 }
    on && match($0, /\(default [^)]*\)/) { print option, takes, substr($0, RSTART + 9, RLENGTH - 10) }'
}

# Whether the installed zof takes the words after --root, judged without a display: it goes on
# past its options to open the display and fails there, or refuses the words; both exit 255, and
# the line says which.
zof_takes() {
  env -u DISPLAY -u XSCREENSAVER_WINDOW "$root/usr/bin/zof" --root "$@" >/dev/null 2>"$work/takes.stderr"
  local code=$?
  if [ "$code" = 255 ] && grep -q 'no display is set' "$work/takes.stderr"; then return 0; fi
  [ "$code" = 255 ] || fail "zof --root $* exited with $code: $(cat "$work/takes.stderr")"
  return 1
}

# xscreensaver-settings writes a number's arg with the value for %, unless the value is the
# default, and a list entry's arg-set. Each of them must be a setting option that zof takes,
# with the range and the default that zof has, and every setting option must have its control.
xscreensaver_entry_writes_only_options_that_zof_takes() {
  local config=$root/usr/share/xscreensaver/config/zof.xml
  local report
  report=$(xmllint --noout --relaxng "$schema" "$config" 2>&1) ||
    fail "zof.xml is not in xscreensaver's format: $report"
  local -A takes=() default=()
  local option argument value
  while read -r option argument value; do
    takes[$option]=$argument
    default[$option]=$value
  done < <(setting_options)
  [ ${#takes[@]} = 9 ] || fail "zof --help lists ${#takes[@]} setting options, not nine: ${!takes[*]}"
  local -A controlled=()
  xpath() { xmllint --xpath "string($1)" "$config"; }

  local count i arg low high given
  count=$(xmllint --xpath 'count(//number)' "$config")
  for ((i = 1; i <= count; i++)); do
    arg=$(xpath "(//number)[$i]/@arg")
    option=${arg% %}
    low=$(xpath "(//number)[$i]/@low")
    high=$(xpath "(//number)[$i]/@high")
    given=$(xpath "(//number)[$i]/@default")
    controlled[$option]+=x
    [ "${takes[$option]:-}" = N ] || { fail "the spinbutton '$arg' is no number option of zof"; continue; }
    [ "$given" = "${default[$option]}" ] ||
      fail "the spinbutton '$arg' starts at $given, and zof's default is ${default[$option]}"
    for value in "$low" "$high" "$given"; do
      zof_takes "$option" "$value" || fail "zof refuses '$option $value' of the spinbutton"
    done
    for value in $((low - 1)) $((high + 1)); do
      ! zof_takes "$option" "$value" ||
        fail "zof takes '$option $value', outside the spinbutton's $low to $high"
    done
  done

  local entries j words word set label
  count=$(xmllint --xpath 'count(//select)' "$config")
  for ((i = 1; i <= count; i++)); do
    set=$(xpath "(//select)[$i]/option[@arg-set][1]/@arg-set")
    option=${set%% *}
    controlled[$option]+=x
    if [ -z "${takes[$option]:-}" ] || [ "${takes[$option]}" = N ]; then
      fail "the list of '$set' sets no list option of zof"
      continue
    fi
    # The entries in the order of zof's words, the default's writing nothing.
    IFS='|' read -r -a words <<<"${takes[$option]}"
    entries=$(xmllint --xpath "count((//select)[$i]/option)" "$config")
    [ "$entries" = ${#words[@]} ] ||
      fail "the list of $option has $entries entries, and zof takes ${#words[@]} words"
    for ((j = 1; j <= entries; j++)); do
      word=${words[j - 1]:-}
      set=$(xpath "(//select)[$i]/option[$j]/@arg-set")
      if [ "$word" = "${default[$option]}" ]; then
        [ -z "$set" ] || fail "the entry of $option's default, $word, writes '$set'"
      else
        [ "$set" = "$option $word" ] || fail "entry $j of $option writes '$set', not '$option $word'"
        # shellcheck disable=SC2086  # the entry's words
        zof_takes $set || fail "zof refuses '$set' of the list"
      fi
    done
  done

  for option in "${!takes[@]}"; do
    [ "${controlled[$option]:-}" = x ] ||
      fail "zof.xml has ${#controlled[$option]} controls for $option, not one"
  done
  # The labels are dialog 2003's, in Japanese, as UTF-8.
  local labels
  labels=$(xmllint --xpath '//number/@_label | //option/@_label' "$config" | sed 's/^ *_label="//; s/"$//')
  while read -r label; do
    grep -qP '[\x{3040}-\x{30ff}\x{4e00}-\x{9fff}]' <<<"$label" || fail "the label '$label' is not Japanese"
  done <<<"$labels"
  note "$(wc -l <<<"$labels") labels, such as '$(head -n 1 <<<"$labels")'"
}

installed_programs_run() {
  local installed=$root/usr/bin
  local usage
  usage=$(cd "$work" && "$installed/zof" --help)
  code=$?
  [ "$code" = 0 ] || fail "the installed zof --help exited with $code"
  grep -q -- '--window-id' <<<"$usage" || fail "the installed zof --help does not list --window-id"
  usage=$(cd "$work" && "$root/usr/libexec/xscreensaver/zof" --help)
  code=$?
  [ "$code" = 0 ] || fail "the hack's zof --help exited with $code"
  # The programs carry their pictures inside: no folder of the build or the source is at hand.
  local frames=$work/frames
  (cd "$work" && "$installed/zof-render" --frames 3 --seed 1 --out "$frames" 2>"$work/render.stderr")
  code=$?
  [ "$code" = 0 ] || fail "the installed zof-render exited with $code: $(cat "$work/render.stderr")"
  local count
  count=$(find "$frames" -name 'frame-*.png' 2>/dev/null | wc -l)
  [ "$count" = 3 ] || fail "zof-render wrote $count frames, not 3"
  local frame mean
  for frame in "$frames"/frame-*.png; do
    [ "$(identify -format '%wx%h' "$frame" 2>/dev/null)" = 1024x768 ] || fail "$frame is not 1024x768"
    mean=$(convert "$frame" -format '%[fx:mean]' info: 2>/dev/null)
    awk -v m="$mean" 'BEGIN { exit !(m > 0.02) }' || fail "$frame is black (mean $mean)"
  done
  if ldd "$installed/zof" | grep -q 'not found'; then
    fail "the installed zof lacks libraries: $(ldd "$installed/zof" | grep 'not found')"
  fi
}

dialog_window() { xdotool search --onlyvisible --name '^Screen saver$' 2>/dev/null | head -n 1; }
has_dialog() { [ -n "$(dialog_window)" ]; }
stopped() { ! running "$1"; }

installed_zof_shows_its_dialog() {
  (cd "$work" && exec "$root/usr/bin/zof" /c 2>>"$work/zof.stderr") &
  local pid=$!
  track "$pid"
  if ! wait_until "$patience_ms" has_dialog; then
    fail "the installed zof /c showed no window named 'Screen saver'"
    return
  fi
  import -window root "$work/dialog.png" 2>/dev/null
  local dialog
  dialog=$(dialog_window)
  local width
  width=$(xdotool getwindowgeometry --shell "$dialog" | awk -F= '$1 == "WIDTH" { print $2 }')
  [ "${width:-0}" -gt 200 ] || fail "the dialog is ${width:-0} pixels wide"
  xdotool windowfocus "$dialog" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$dialog" | grep -E '^(X|Y|WIDTH)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 2)) key Escape
  if ! wait_until "$patience_ms" stopped "$pid"; then
    fail "the dialog did not close on Escape"
    return
  fi
  wait "$pid"
  code=$?
  [ "$code" = 0 ] || fail "zof /c exited with $code after Escape, not 0"
}

zof_wrote_nothing_on_stderr() {
  [ ! -s "$work/zof.stderr" ] || fail "zof wrote on stderr: $(head -n 5 "$work/zof.stderr")"
}

run_case package_is_named_and_related_as_debian_expects
run_case package_holds_exactly_the_files_a_user_needs
run_case lintian_reports_nothing
run_case man_pages_describe_modes_options_files_and_exit_codes
# The program, its page, and the words besides options that both must name.
pages_and_help=(
  "zof | man6/zof.6.gz | /s /p /c --version"
  "zof-render | man1/zof-render.1.gz | --version"
)
for c in "${pages_and_help[@]}"; do
  IFS='|' read -r program page words <<<"$c"
  # shellcheck disable=SC2086  # the words
  run_named_case "$(echo $page) and $(echo $program) --help name the same options" \
    man_page_and_help_name_the_same_options $program $page $words
done
run_case copyright_is_machine_readable
run_case desktop_entry_opens_the_dialog
run_case screen_saver_theme_runs_the_hack
run_case icons_are_the_chick_in_every_size
run_case xscreensaver_entry_describes_the_hack
run_case xscreensaver_entry_writes_only_options_that_zof_takes
run_case installed_programs_run
run_case installed_zof_shows_its_dialog
run_case zof_wrote_nothing_on_stderr
finish_cases
