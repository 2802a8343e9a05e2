#!/usr/bin/env bash
# Makes a self-signed code-signing certificate for the tests of the signing path, valid for two
# days: PREFIX.pfx (certificate and key, a PKCS#12 file locked with $MW_SIGN_PASSWORD, as
# scripts/sign-windows.sh takes it) and PREFIX.pem (the certificate alone, the CA to verify
# signatures against). Never one to sign anything with that leaves the machine.
#   usage: MW_SIGN_PASSWORD=... scripts/throwaway-certificate.sh PREFIX "COMMON NAME"
set -euo pipefail
prefix=$1
name=$2
[ -n "${MW_SIGN_PASSWORD+set}" ] || {
  echo "MW_SIGN_PASSWORD is not set" >&2
  exit 1
}
# openssl req reports its progress on stderr: shown only when it fails.
log=$(openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$name" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$prefix.key" -out "$prefix.pem" 2>&1) || {
  echo "$log" >&2
  exit 1
}
openssl pkcs12 -export -inkey "$prefix.key" -in "$prefix.pem" -passout env:MW_SIGN_PASSWORD \
  -out "$prefix.pfx"
rm -f "$prefix.key"
