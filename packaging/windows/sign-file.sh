#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (SHA-256) and verifies the signature, so
# that a file which leaves this script is signed with the given certificate or not changed.
#   sign-file.sh <osslsigncode> <certificate.pem> <key> <program.exe>
# The certificate file holds the signing certificate, followed by the certificates that chain it
# to a root if there are any; the key is unencrypted, PEM or DER. The signature verifies against
# the system's trusted roots and the given certificates, so a self-made certificate verifies
# too: what is checked is that the signature is whole and made with that certificate, not that
# Windows trusts it.
set -euo pipefail
[ $# -eq 4 ] || {
  echo "usage: sign-file.sh <osslsigncode> <certificate.pem> <key> <program.exe>" >&2
  exit 2
}
osslsigncode=$1
certificate=$2
key=$3
program=$4

folder=$(mktemp -d "${TMPDIR:-/tmp}/zof-sign.XXXXXX")
trap 'rm -rf "$folder"' EXIT

# The name shows in Windows' prompts as the signed program's description.
if ! "$osslsigncode" sign -certs "$certificate" -key "$key" -h sha256 -n Zof \
  -in "$program" -out "$folder/signed" >"$folder/sign.log" 2>&1; then
  cat "$folder/sign.log" >&2
  echo "sign-file.sh: osslsigncode could not sign $program with $certificate and $key" >&2
  exit 1
fi

roots=/etc/ssl/certs/ca-certificates.crt
{
  if [ -f "$roots" ]; then cat "$roots"; fi
  cat "$certificate"
} >"$folder/trusted.pem"
if ! "$osslsigncode" verify -CAfile "$folder/trusted.pem" -in "$folder/signed" \
  >"$folder/verify.log" 2>&1; then
  cat "$folder/verify.log" >&2
  echo "sign-file.sh: the signature that $certificate and $key made on $program does not verify" >&2
  exit 1
fi
# Replaced only once verified, and within one folder's rename where the file is.
cp "$folder/signed" "$program.signed"
chmod --reference="$program" "$program.signed"
mv -f "$program.signed" "$program"
