#!/usr/bin/env bash
# Signs Windows programs in place with the publisher's code-signing certificate, when one is given:
#   MW_SIGN_PFX            the certificate with its private key, a PKCS#12 file (.pfx, .p12)
#   MW_SIGN_PASSWORD       its password (set but empty for a file without one)
#   MW_SIGN_TIMESTAMP_URL  optional: an RFC 3161 timestamp server, which keeps the signature valid
#                          after the certificate has expired
# Without MW_SIGN_PFX it does nothing. A program it cannot sign (a wrong password, an unreachable
# timestamp server) fails the script and stays as it was, whole: never half-written.
#   usage: scripts/sign-windows.sh PROGRAM.exe...
set -euo pipefail
[ -n "${MW_SIGN_PFX:-}" ] || exit 0

fail() {
  echo "signing: $*" >&2
  exit 1
}

command -v osslsigncode >/dev/null ||
  fail "osslsigncode is not installed (apt-get install osslsigncode)"
{ [ -f "$MW_SIGN_PFX" ] && [ -r "$MW_SIGN_PFX" ]; } ||
  fail "MW_SIGN_PFX: no readable file $MW_SIGN_PFX"
# The password is only ever expanded inside a redirection: never a word of a command, so neither
# the process list nor a trace (bash -x) shows it.
[ -n "${MW_SIGN_PASSWORD+set}" ] ||
  fail "MW_SIGN_PASSWORD is not set (set it empty for a certificate without a password)"
timestamp=()
if [ -n "${MW_SIGN_TIMESTAMP_URL:-}" ]; then
  timestamp=(-ts "$MW_SIGN_TIMESTAMP_URL")
fi

# osslsigncode writes a new file: it goes into a private folder beside the program, so that the
# rename that replaces the program stays on one file system and is never seen half-written.
work=
trap 'if [ -n "$work" ]; then rm -rf "$work"; fi' EXIT
start=$(date +%s%N)
for program in "$@"; do
  [ -f "$program" ] || fail "no program $program"
  work=$(mktemp -d "$(dirname "$program")/.signing.XXXXXX")
  if ! osslsigncode sign -pkcs12 "$MW_SIGN_PFX" -readpass /dev/stdin -h sha256 \
    -n "$(basename "$program" .exe)" "${timestamp[@]}" -in "$program" -out "$work/signed" \
    >"$work/log" 2>&1 <<<"$MW_SIGN_PASSWORD" || [ ! -s "$work/signed" ]; then
    causes="a wrong MW_SIGN_PASSWORD, not a PKCS#12 file with a key"
    if [ ${#timestamp[@]} -gt 0 ]; then
      causes+=", or no answer from $MW_SIGN_TIMESTAMP_URL"
    fi
    {
      echo "signing: cannot sign $program with $MW_SIGN_PFX ($causes); it is left as it was."
      echo "osslsigncode said:"
      sed 's/^/  /' "$work/log"
    } >&2
    exit 1
  fi
  chmod --reference="$program" "$work/signed"
  mv -f "$work/signed" "$program"
  rm -rf "$work"
  work=
done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
echo "signed $# program(s)${MW_SIGN_TIMESTAMP_URL:+ with a timestamp} in $elapsed_ms ms"
