#!/usr/bin/env bash
# Signing of the Windows release, in a Windows build of its own in a scratch folder, with a
# certificate made for the run. The cases follow each other in that one build, as a release
# machine would switch signing on and off: unsigned first, then signed, then with a key that
# is not the certificate's, then unsigned again. The signed setup program is installed under
# Wine, since the uninstaller is only written by an install.
#   signing-test.sh <source folder> <build jobs>
set -uo pipefail
# shellcheck source=../../lib/wine.sh
. "$(dirname "$0")/../../lib/wine.sh"

[ $# -eq 2 ] || fail_setup "usage: signing-test.sh <source folder> <build jobs>"
source_folder=$1
jobs=$2
if ! inside_xvfb; then
  require_wine
fi
require_tools osslsigncode openssl cmake cmp timeout xvfb-run Xvfb xauth
rerun_under_xvfb --seconds 540 640x480 -- "$@"

make_work_folder zof-signing
build=$work/build
saver=$build/bin/Zof.scr
version=$(sed -n 's/^project(Zof VERSION \([0-9.]*\) .*/\1/p' "$source_folder/CMakeLists.txt")
setup=$build/Zof-Setup-$version.exe
archive=$build/Zof-$version-win64.zip

# Two certificates of a day, each with its own key, for signing program code.
make_certificate() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=$1" \
    -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
    -keyout "$work/$2.key" -out "$work/$2.pem" >"$work/openssl.log" 2>&1 ||
    fail_setup "openssl cannot make a certificate: $(cat "$work/openssl.log")"
}
make_certificate "Zof signing test" signer
make_certificate "Another signer" other

# Configures and builds what ./dev package builds for Windows, with the given cache values; the
# output goes to build.log, and the status is the build's.
#   build_release [cmake argument...]
build_release() {
  (cd "$source_folder" && cmake --preset windows -B "$build" "$@") >"$work/build.log" 2>&1 &&
    cmake --build "$build" -j"$jobs" --target windows-packages >>"$work/build.log" 2>&1
}
signing_off() { build_release -DZOF_SIGN_CERT= -DZOF_SIGN_KEY=; }

# Whether the file carries a signature that verifies with the test's certificate as the root,
# made by that certificate.
signed_by_test_certificate() {
  osslsigncode verify -CAfile "$work/signer.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q 'Subject:.*CN *= *Zof signing test' "$work/verify.log"
}
has_signature() {
  osslsigncode extract-signature -in "$1" -out "$work/signature.der" >/dev/null 2>&1
  local status=$?
  rm -f "$work/signature.der"
  return "$status"
}

archived_saver() {
  rm -rf "$work/archive"
  mkdir -p "$work/archive"
  (cd "$work/archive" && cmake -E tar xf "$archive") && echo "$work/archive/Zof.scr"
}

# Run first, and again after the signed builds, which must leave nothing signed behind.
unsigned_without_a_certificate() {
  if ! signing_off; then
    fail "the unsigned build failed: $(tail -n 20 "$work/build.log")"
    return 0
  fi
  local file extracted
  for file in "$saver" "$setup"; do
    if has_signature "$file"; then fail "$(basename "$file") is signed, though no certificate was given"; fi
  done
  extracted=$(archived_saver) || fail "cannot extract $archive"
  cmp -s "$saver" "$extracted" || fail "the archive's Zof.scr is not bin/Zof.scr"
}

signed_with_a_certificate() {
  if ! build_release -DZOF_SIGN_CERT="$work/signer.pem" -DZOF_SIGN_KEY="$work/signer.key"; then
    fail "the signed build failed: $(tail -n 20 "$work/build.log")"
    return 0
  fi
  local file extracted
  for file in "$saver" "$setup"; do
    signed_by_test_certificate "$file" ||
      fail "$(basename "$file") does not verify as signed by the test's certificate: $(tail -n 5 "$work/verify.log")"
  done
  extracted=$(archived_saver) || fail "cannot extract $archive"
  cmp -s "$saver" "$extracted" || fail "the archive's Zof.scr is not the signed bin/Zof.scr"

  # The setup program installs the Zof.scr that was signed, and writes the uninstaller that
  # makensis had signed.
  fresh_wine_prefix
  local status=0
  "$wine" "$setup" /S >/dev/null 2>&1 || status=$?
  timeout 60 "$wineserver" -w
  [ "$status" -eq 0 ] || fail "the signed setup program /S ended with status $status"
  local installed=$WINEPREFIX/drive_c/windows/system32/Zof.scr
  local uninstaller="$WINEPREFIX/drive_c/Program Files/Zof/Uninstall.exe"
  cmp -s "$saver" "$installed" || fail "the installed Zof.scr is not the signed bin/Zof.scr"
  # The tests' renderer is built beside Zof.scr but is no part of the release.
  local renderers
  renderers=$(find "$WINEPREFIX/drive_c" -iname 'zof-render*' | tr '\n' ' ')
  [ -z "$renderers" ] || fail "the setup program installed $renderers"
  if [ ! -f "$uninstaller" ]; then
    fail "the signed setup program wrote no Uninstall.exe"
  elif ! signed_by_test_certificate "$uninstaller"; then
    fail "Uninstall.exe does not verify as signed by the test's certificate: $(tail -n 5 "$work/verify.log")"
  fi
  note "Zof.scr, $(basename "$setup") and Uninstall.exe verify"
}

# A failed signing must not leave an unsigned Zof.scr that the next build takes for done.
a_key_of_another_certificate_fails_every_build() {
  local run
  for run in first second; do
    if build_release -DZOF_SIGN_CERT="$work/signer.pem" -DZOF_SIGN_KEY="$work/other.key"; then
      fail "the $run build with another certificate's key succeeded"
    elif ! grep -q "could not sign" "$work/build.log"; then
      fail "the $run build with another certificate's key failed without saying that signing failed: $(tail -n 5 "$work/build.log")"
    fi
  done
}

a_certificate_without_its_key_is_refused() {
  if (cd "$source_folder" && cmake --preset windows -B "$build" -DZOF_SIGN_CERT="$work/signer.pem" \
    -DZOF_SIGN_KEY=) >"$work/configure.log" 2>&1; then
    fail "configuring with a certificate and no key succeeded"
  fi
  grep -q 'ZOF_SIGN_CERT and ZOF_SIGN_KEY' "$work/configure.log" ||
    fail "configuring with a certificate and no key did not say what is missing: $(tail -n 5 "$work/configure.log")"
}

run_named_case "without a certificate nothing is signed" unsigned_without_a_certificate
run_named_case "with a certificate and key, Zof.scr, the setup program and the uninstaller are signed" \
  signed_with_a_certificate
run_named_case "a key of another certificate fails the build, and the next one too" \
  a_key_of_another_certificate_fails_every_build
run_named_case "signing switched off makes unsigned files again" unsigned_without_a_certificate
run_named_case "a certificate without its key is refused" a_certificate_without_its_key_is_refused
finish_cases
