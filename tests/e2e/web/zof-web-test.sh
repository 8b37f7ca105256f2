#!/usr/bin/env bash
# The browser's page against zof-render: with a fixed seed, size and count of frames, and the
# same setting options, the canvas holds zof-render's frame pixel for pixel, one canvas pixel on
# each pixel of the screen, at a devicePixelRatio of 2 too; without a size the canvas has the
# screen's pixels; a refused option shows zof-render's own message on the page, and a picture
# too large for the module's memory says so; a key, a button, a touch and a move of 5 pixels end
# the saver started with the page's Start button, and the page is back as it was, while a move of
# 4 pixels does not; nothing appears on the browser's console. The settings page keeps all nine settings over a new page, the saver page and
# zof-render show them from what it saved, Enter saves and Escape cancels, a number out of range
# gives the "Caution" message, storage without room the message that the settings were not
# saved, and a KivScrSvr.ini loaded from a file goes back out byte for byte but for the keys set.
# Tab and Shift+Tab go through the dialog's tab stops as the dialog manager orders them, the
# arrows through a group of radio buttons, selecting as they go, the caption's close button
# cancels, and a message box is modal over the whole page, the file field included, and gives
# the keyboard back where it was.
# The pages open in headless Chromium, driven through the DevTools protocol (page-pixels.js,
# close-rule.js, settings-page.js).
#   zof-web-test.sh <the page's folder, build/web> <zof-render>
set -uo pipefail
# shellcheck source=../../lib/common.sh
. "$(dirname "$0")/../../lib/common.sh"
[ $# -eq 2 ] || fail_setup "usage: zof-web-test.sh <the page's folder> <zof-render>"
site=$1
render=$2
[ -f "$site/index.html" ] && [ -f "$site/zof.wasm" ] ||
  fail_setup "no page in $site (./dev web builds it)"
[ -x "$render" ] || fail_setup "no zof-render at $render"
require_tools chromium node convert sha256sum cmp od
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
[ -f "$NODE_PATH/ws/index.js" ] || fail_setup "no ws module for node in $NODE_PATH (Debian: node-ws)"
make_work_folder zof-web
export ZOF_CONFIG_DIR=$work/config  # no settings file, for zof-render as for the page

# Each case: the page's query, with seed, size and frames first. The setting options are
# zof-render's, without their dashes.
picture_cases=(
  "seed=1&size=64x48&frames=1"
  "seed=2&size=16x16&frames=3"
  "seed=7&size=320x240&frames=20&background=shore&fire-speed=1"
  "seed=7&size=320x240&frames=20&background=space&stars=200&star-speed=3"
  "seed=3&size=320x240&frames=20&background=earth&earth-stars=200&earth-star-speed=1"
  "seed=4&size=200x150&frames=520&background=random"
  "seed=5&size=320x240&frames=12&lines=255&line-spacing=1&circles=200"
  "seed=6&size=3840x2160&frames=2"
)
# At a devicePixelRatio of 2, in a window of 400 x 300, whose screen has 800 x 600 pixels.
ratio_cases=(
  "seed=8&size=320x240&frames=20&background=earth"
)
# The whole window at that ratio, in the screen's pixels.
full_page_query="@2 "
refused_cases=(
  "lines=256"
  "background=sea"
  "circles=ten"
)
# A picture larger than the module's memory can hold beside its window's: the allocation that
# fails throws std::bad_alloc through WebAssembly's own exceptions, and the page says so.
memory_query="seed=1&size=16384x16384&frames=1"

# zof-render's frame for the query, as the SHA-256 of its RGB bytes and its size.
#   expected_picture <query>
expected_picture() {
  local query=$1 arguments=() pair name value frames=1 size
  IFS='&' read -ra pairs <<<"$query"
  for pair in "${pairs[@]}"; do
    name=${pair%%=*}
    value=${pair#*=}
    arguments+=("--$name" "$value")
    [ "$name" = frames ] && frames=$value
    [ "$name" = size ] && size=$value
  done
  local folder=$work/frames
  rm -rf "$folder"
  # Only the first and the last frame are written.
  "$render" "${arguments[@]}" --every $((frames > 1 ? frames - 1 : 1)) --out "$folder" >/dev/null ||
    return 1
  echo "$(rgb_hash "$folder/$(printf 'frame-%05d.png' $((frames - 1)))" "$size") $size"
}
#   rgb_hash <png> <WxH>: the SHA-256 of the top-left WxH of the picture as RGB bytes
rgb_hash() {
  local hash
  hash=$(convert "$1" -crop "$2+0+0" +repage -depth 8 rgb:- | sha256sum)
  echo "${hash%% *}"
}

# zof-render's refusal of the option, without its name and its pointer to --help.
#   expected_refusal <query>
expected_refusal() {
  local name=${1%%=*} value=${1#*=}
  "$render" "--$name" "$value" 2>&1 >/dev/null | sed 's/^zof-render: //; s/ (see --help)$//'
}

# The pages of every case in one browser, one line each.
mkdir -p "$work/screenshots"
if ! node "$(dirname "$0")/page-pixels.js" "$site" --screenshots "$work/screenshots" \
  "${picture_cases[@]}" "${ratio_cases[@]/#/@2 }" "$full_page_query" "${refused_cases[@]}" \
  "$memory_query" >"$work/pages"; then
  fail_setup "the pages could not all be opened (above)"
fi
mapfile -t pages <"$work/pages"

#   page_shows <line of the page> <what zof-render gives>
page_shows() {
  [ "$1" = "$2" ] || fail "the page shows '$1', zof-render '$2'"
}
#   frame_on_the_screen <line of the page> <screenshot> <what zof-render gives>
frame_on_the_screen() {
  local expected=$3
  local size=${expected#* }
  page_shows "$1" "$expected $size"
  local shown
  shown=$(rgb_hash "$2" "$size")
  [ "$shown" = "${expected%% *}" ] || fail "the screen shows other pixels than the canvas holds"
}
#   canvas_has_the_screens_pixels <line of the page> <WxH>
canvas_has_the_screens_pixels() {
  [ "${1#* }" = "$2 $2" ] || fail "the canvas and its place on the screen are '${1#* }', not '$2 $2'"
}
index=0
for query in "${picture_cases[@]}"; do
  expected=$(expected_picture "$query")
  run_named_case "'$query' is zof-render's frame" page_shows "${pages[index]}" "$expected ${expected#* }"
  index=$((index + 1))
done
for query in "${ratio_cases[@]}"; do
  run_named_case "'$query' at devicePixelRatio 2 shows zof-render's frame on the screen's pixels" \
    frame_on_the_screen "${pages[index]}" "$work/screenshots/$index.png" "$(expected_picture "$query")"
  index=$((index + 1))
done
run_named_case "the whole page at devicePixelRatio 2 has the screen's 800 x 600 pixels" \
  canvas_has_the_screens_pixels "${pages[index]}" 800x600
index=$((index + 1))
for query in "${refused_cases[@]}"; do
  run_named_case "'$query' is refused as zof-render refuses it" page_shows "${pages[index]}" \
    "refused: $(expected_refusal "$query")"
  index=$((index + 1))
done
run_named_case "'$memory_query' says that memory ran short" page_shows "${pages[index]}" \
  "refused: not enough memory for a 16384 x 16384 picture"
index=$((index + 1))
# The close rule, one line a case: what ended the saver, or what did not.
close_cases=(
  "key: ended"
  "button: ended"
  "touch: ended"
  "a 5-pixel move: ended"
  "a 4-pixel move: running"
)
if ! node "$(dirname "$0")/close-rule.js" "$site" >"$work/close"; then
  fail_setup "the close rule's pages could not all be opened (above)"
fi
mapfile -t closed <"$work/close"
index=0
for case in "${close_cases[@]}"; do
  if [ "${case##*: }" = ended ]; then outcome="ends the saver"; else outcome="leaves it running"; fi
  run_named_case "${case%%:*} $outcome" page_shows "${closed[index]:-nothing}" "$case"
  index=$((index + 1))
done

# Works the settings page in one of settings-page.js's modes, with its arguments; what it prints
# goes to $work/<mode>, and where it fails, the run fails saying `what could not be done`.
#   settings_page <mode> <what could not be done> <argument>...
settings_page() {
  local mode=$1 failure=$2
  shift 2
  node "$(dirname "$0")/settings-page.js" "$site" "$work/downloads-$mode" "$mode" "$@" >"$work/$mode" ||
    fail_setup "$failure (above)"
}

# The settings page (settings-page.js): all nine changed from their defaults (the three
# numbers of the lines and circles, the background, the three speeds, the two counts of stars),
# kept over a new page, shown by the saver page and in the KivScrSvr.ini that Save gives, which
# zof-render reads to the same picture.
nine_changes="1000=30 1001=4 1003=20 click=1013 click=1008 click=1016 click=1011 1004=150 1005=60"
nine_saved=$'[KivScrnSvr]\nLineNum=30\nLineDist=4\nCircleNum=20\nBackType=2\nStarSpeed=3\nStarNum=150\nFireSpeed=3\nGStarSpeed=1\nGStarNum=60'
nine_query="seed=9&size=320x240&frames=20"
settings_page nine "the settings page could not be worked" "$nine_changes" "$nine_query"
mapfile -t nine <"$work/nine"
#   saved_file_is <file> <its text>
saved_file_is() {
  [ -f "$1" ] || fail "Save gave no file"
  [ "$(cat "$1")" = "$2" ] || fail "Save gave '$(cat "$1")'"
}
run_named_case "the nine settings are kept over a new page" page_shows "${nine[0]}" "$nine_changes"
run_named_case "Save gives a KivScrSvr.ini of the nine" saved_file_is "${nine[2]}" "$nine_saved"
config_dir=$ZOF_CONFIG_DIR
ZOF_CONFIG_DIR=$(dirname "${nine[2]}")
run_named_case "the saver page shows the nine as zof-render shows them from that file" \
  page_shows "${nine[1]}" "$(expected_picture "$nine_query")"
ZOF_CONFIG_DIR=$config_dir

# A number out of range, or not a number, gives the range message and keeps the dialog open.
caution_cases=(
  "1000=256:Caution: Error:線の数は0-255の間で指定して下さい"
  "1001=0:Caution: Error:線の間隔は1-255の間で指定して下さい"
  "1003=201:Caution: Error:円の数は0-200の間で指定して下さい"
  "1004=201:Caution: Error:星の数は0-200の間で指定して下さい"
  "1005=999:Caution: Error:星の数は0-200の間で指定して下さい"
)
settings_page caution "the settings page's range messages could not be seen" \
  "${caution_cases[@]%%:*}"
mapfile -t caution <"$work/caution"
index=0
for case in "${caution_cases[@]}"; do
  run_named_case "${case%%:*} gives the Caution message" page_shows "${caution[index]:-nothing}" \
    "${case#*:}; still open"
  index=$((index + 1))
done

# Enter in an edit is OK, which saves; Escape is Cancel, which leaves the dialog with what was
# saved.
settings_page keys "the settings page's keys could not be pressed" "1000=40" "1000=50"
mapfile -t keys <"$work/keys"
run_named_case "Enter saves" page_shows "${keys[0]:-nothing}" "1000=40, on a new page 1000=40"
run_named_case "Escape cancels" page_shows "${keys[1]:-nothing}" "1000=40, on a new page 1000=40"

# Tab from the first edit: each group of radio buttons at its selected button (with the defaults
# "ランダム" and the three "2" buttons), the edits and buttons in template order, then out of
# the dialog to the rest of the page; Shift+Tab back again.
tab_order="1001 1003 1014 1007 1017 1005 1010 1004 1 2 load"
settings_page tab "the settings page's Tab could not be pressed" 11
mapfile -t tab <"$work/tab"
run_named_case "Tab goes through the tab stops, a radio group at its selected button, then to the page" \
  page_shows "${tab[0]:-nothing}" "$tab_order"
run_named_case "Shift+Tab goes back through them" page_shows "${tab[1]:-nothing}" \
  "2 1 1004 1010 1005 1017 1007 1014 1003 1001 1000"

# The arrows in the group of backgrounds, reached with three Tabs at "ランダム": each selects
# the button it moves to, round the group; Enter then saves the last. In an edit they move its
# caret and leave the keyboard there.
settings_page arrows "the settings page's arrow keys could not be pressed" \
  3 "Left Left Left Left Right"
mapfile -t arrows <"$work/arrows"
run_named_case "the arrows move round a radio group and select as they move" page_shows \
  "${arrows[0]:-nothing}" "1015/1015 1013/1013 1012/1012 1014/1014 1012/1012"
run_named_case "what the arrows selected is what Enter saves" page_shows "${arrows[1]:-nothing}" 1012
run_named_case "the arrows in an edit leave the keyboard in it" page_shows "${arrows[2]:-nothing}" 1000

# The caption's close button is Cancel.
settings_page close "the settings page's close button could not be clicked" 1000=77
run_named_case "the close button cancels" page_shows "$(cat "$work/close")" \
  "1000=10, on a new page 1000=10, status ''"

# While the "Caution" message shows, a click on the file field opens no file chooser, a click on
# an edit and Tab leave the keyboard on OK; once it is dismissed (with Escape, as a box with OK
# alone is) the keyboard is back in the edit where Enter was pressed, and the file field opens
# its chooser again.
settings_page modal "the settings page's message box could not be worked" 1000=300
IFS=';' read -r modal_during modal_after modal_choosers <"$work/modal"
run_named_case "the message box keeps the keyboard from the dialog and the page" page_shows \
  "$modal_during" "message-ok message"
run_named_case "after the message box the keyboard is back where it was" page_shows \
  "${modal_after# }" 1000
run_named_case "the file field opens no chooser under the message box, and one after it" \
  page_shows "${modal_choosers# }" "0 then 1"

# Storage that has no room for the settings: OK says that they could not be saved, as on the
# other hosts, and the dialog stays open to try again or cancel.
settings_page full "the settings page with its storage full could not be worked" "1000=30"
run_named_case "OK with the storage full says the settings were not saved" page_shows \
  "$(cat "$work/full")" "Error: 設定を保存できませんでした; still open"

# A KivScrSvr.ini brought along, with comments, other sections, Shift JIS text, CR LF and a last
# line without a break: Save gives it back with only the changed keys rewritten and the missing
# ones added to their section.
printf '; from another machine\r\n[Other]\r\nName=\x82\xa0\x82\xa2\r\n\r\n[KivScrnSvr]\r\nLineNum=3\r\n; a comment\r\nBackType=1\r\n[Tail]\r\nx = 1' \
  >"$work/brought.ini"
printf '; from another machine\r\n[Other]\r\nName=\x82\xa0\x82\xa2\r\n\r\n[KivScrnSvr]\r\nLineNum=77\r\n; a comment\r\nBackType=3\r\nLineDist=10\r\nCircleNum=5\r\nStarSpeed=2\r\nStarNum=10\r\nFireSpeed=2\r\nGStarSpeed=2\r\nGStarNum=10\r\n[Tail]\r\nx = 1' \
  >"$work/brought-saved.ini"
settings_page load "a KivScrSvr.ini could not be loaded and saved" \
  "$work/brought.ini" "1000=77 click=1015"
#   same_bytes <file> <expected file>
same_bytes() {
  cmp -s "$1" "$2" || fail "Save gave $(od -c "$1" | head -20)"
}
run_named_case "a loaded KivScrSvr.ini keeps every other byte on Save" same_bytes \
  "$(cat "$work/load")" "$work/brought-saved.ini"
finish_cases
