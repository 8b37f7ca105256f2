#!/usr/bin/env bash
# The Windows files that users get, as they leave the build: Zof.scr in build/windows/bin, the
# one in the release archive, and the setup program. None carries a debugging section, a symbol
# table or a path of the machine that built it; Zof.scr's debugging symbols are in the file
# beside it that it names.
#   release-files-test.sh <source folder> <Windows build folder> <version>
set -uo pipefail
# shellcheck source=../../lib/common.sh
. "$(dirname "$0")/../../lib/common.sh"

[ $# -eq 3 ] || fail_setup "usage: release-files-test.sh <source folder> <Windows build folder> <version>"
source_folder=$1
build_folder=$2
version=$3
require_tools x86_64-w64-mingw32-objdump x86_64-w64-mingw32-objcopy strings cmake gzip od cmp
saver=$build_folder/bin/Zof.scr
setup=$build_folder/Zof-Setup-$version.exe
archive=$build_folder/Zof-$version-win64.zip
[ -f "$saver" ] || fail_setup "no $saver: build the Windows target first (./dev build)"
for file in "$setup" "$archive"; do
  [ -f "$file" ] || fail_setup "no $file: make the packages first (./dev package)"
done

make_work_folder zof-release-files
(cd "$work" && cmake -E tar xf "$archive") || fail_setup "cmake -E tar cannot extract $archive"

# The folders as written into the build, and as they are with every link resolved.
mapfile -t machine_paths < <(for folder in "$source_folder" "$build_folder"; do
  echo "$folder"
  realpath "$folder"
done | sort -u)

sections_of() {
  x86_64-w64-mingw32-objdump -h "$1" | awk '$1 ~ /^[0-9]+$/ { print $2 }'
}

# Neither DWARF (.debug_*, or compressed .zdebug_*) nor COFF symbols, whose names come with
# the object files' names; and none of the machine's folders in its text, in either of the
# encodings that Windows programs hold strings in.
expect_release_file() {
  local file=$1 what=$2 sections symbols path
  sections=$(sections_of "$file" | grep -E '^\.z?debug' | tr '\n' ' ')
  [ -z "$sections" ] || fail "$what has debugging sections: $sections"
  symbols=$(x86_64-w64-mingw32-objdump -t "$file" | grep -c '^\[')
  [ "$symbols" -eq 0 ] || fail "$what has $symbols symbols"
  strings -a "$file" >"$work/strings.txt"
  strings -a -el "$file" >>"$work/strings.txt"
  for path in "${machine_paths[@]}"; do
    if grep -qF "$path" "$work/strings.txt"; then
      fail "$what holds the build machine's path $path, $(grep -cF "$path" "$work/strings.txt") times"
    fi
  done
  note "$what: $(stat -c %s "$file") bytes"
}

shipped_files_are_stripped() {
  expect_release_file "$saver" "bin/Zof.scr"
  expect_release_file "$work/Zof.scr" "the archive's Zof.scr"
  cmp -s "$saver" "$work/Zof.scr" || fail "the archive's Zof.scr differs from bin/Zof.scr"
  expect_release_file "$setup" "$(basename "$setup")"
}

# The CRC-32 that a GNU debug link holds, and the one of a file, as gzip's trailer gives it; both
# as the hexadecimal of a little-endian 32-bit number.
crc_of_link() { tail -c 4 "$1" | od -An -tx4 | tr -d ' '; }
crc_of_file() { gzip -c "$1" | tail -c 8 | head -c 4 | od -An -tx4 | tr -d ' '; }

# gdb finds the symbols by the name in the link, in the program's folder, and takes them only
# when their CRC is the one in the link: a symbol file of another build is refused.
symbols_are_beside_zof_scr() {
  local symbols=$saver.debug link=$work/debuglink name
  [ -f "$symbols" ] || {
    fail "no bin/Zof.scr.debug beside bin/Zof.scr"
    return 0
  }
  sections_of "$symbols" | grep -qx '\.debug_info' || fail "bin/Zof.scr.debug has no .debug_info"
  if ! x86_64-w64-mingw32-objcopy --dump-section ".gnu_debuglink=$link" "$saver" "$work/discard" \
    2>"$work/objcopy.log"; then
    fail "bin/Zof.scr has no debug link: $(cat "$work/objcopy.log")"
    return 0
  fi
  # The name, padded with zeros to four bytes, then the CRC.
  name=$(head -c $(($(stat -c %s "$link") - 4)) "$link" | tr -d '\0')
  [ "$name" = Zof.scr.debug ] || fail "bin/Zof.scr links to '$name', not to Zof.scr.debug"
  [ "$(crc_of_link "$link")" = "$(crc_of_file "$symbols")" ] ||
    fail "the debug link's CRC $(crc_of_link "$link") is not bin/Zof.scr.debug's, $(crc_of_file "$symbols")"
}

run_named_case "Zof.scr, the archive's and the setup program are stripped of what names the build" \
  shipped_files_are_stripped
run_named_case "Zof.scr's debugging symbols are beside it, in the file its debug link names" \
  symbols_are_beside_zof_scr
finish_cases
