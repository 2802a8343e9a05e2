#!/usr/bin/env bash
# Checks scripts/apt-deb-src.sh on sample apt folders: a table of cases, each an apt folder and the
# expected status with the expected deb-src stanzas (or the failure's message). Where apt-get is
# installed it also reads every derived entry: apt must accept it and fetch Sources from exactly
# the archive places (URI, suite, component) it fetches Packages from for the deb entries.
#   usage: tests/scripts/apt_deb_src_test.sh [scripts/apt-deb-src.sh]
set -euo pipefail
derive=${1:-$(dirname "$0")/../../scripts/apt-deb-src.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# The samples name no archive of their own: their addresses are places below the first one of this
# machine's apt sources (or, on a machine without any, a local folder).
mirror=$(grep -rhoE '(https?|ftp)://[^] "]+' /etc/apt/sources.list /etc/apt/sources.list.d \
  2>/dev/null | head -n 1 || true)
mirror=${mirror%/}
[ -n "$mirror" ] || mirror=file:/srv/apt-samples

# Stdin with the samples' addresses filled in.
fill() { sed "s#@MIRROR@#$mirror#g"; }

# Writes stdin to the file $1 of the current case's apt folder.
put() {
  mkdir -p "$(dirname "$apt/$1")"
  fill >"$apt/$1"
}

# The archive places ("<uri>/dists/<suite>/<component>/", or "<uri>/<path>/" of a flat repository)
# that apt reading the apt folder $1 fetches indexes of the kind $2 (Packages or Sources) from;
# installation discs aside, which the derivation leaves out.
index_places() {
  local lists
  lists=$(mktemp -d "$work/lists.XXXX")
  mkdir -p "$lists/partial"
  apt-get -o Dir::Etc="$1" -o Dir::State::Lists="$lists" -o Dir::Cache="$lists" \
    -o Debug::NoLocking=1 update --print-uris |
    sed -nE "s#^'(.*/)$2(\.[a-z0-9]+)?' .*#\1#p" | sed -E 's#(binary-[^/]+|source)/$##' |
    grep -v '^cdrom:' | sort -u
}

# Checks the current case: the derivation ends with status $1 and prints stdin (on stdout when it
# succeeds, on stderr when it fails) and nothing else.
expect() {
  local status=0 want got
  want=$(fill)
  bash "$derive" "$apt" >"$work/out" 2>"$work/err" || status=$?
  if [ "$1" = 0 ]; then
    got=$(cat "$work/out" && cat "$work/err")
  else
    got=$(cat "$work/err" && cat "$work/out")
  fi
  if [ "$status" != "$1" ] || [ "$got" != "$want" ]; then
    echo "FAIL $case: status $status (expected $1)"
    diff <(echo "$want") <(echo "$got") | sed 's/^/  /' || true
    failures=$((failures + 1))
    return 0
  fi
  if [ "$1" = 0 ] && [ -s "$work/out" ] && command -v apt-get >/dev/null; then
    mkdir -p "$work/derived/$case/sources.list.d"
    cp "$work/out" "$work/derived/$case/sources.list.d/derived.sources"
    if ! diff <(index_places "$apt" Packages) <(index_places "$work/derived/$case" Sources) \
      >"$work/places"; then
      echo "FAIL $case: apt fetches Sources from other places than Packages"
      sed 's/^/  /' "$work/places"
      failures=$((failures + 1))
      return 0
    fi
  fi
  echo "ok   $case"
}

# A fresh machine: one deb822 file of two stanzas with a keyring and comments inside the stanzas;
# a file apt ignores (other extension) holds a deb entry too.
case_deb822_two_stanzas_with_keyring() {
  put sources.list.d/distro.sources <<'EOF'
Types: deb
# @MIRROR@/archive/distro/20250520T000000Z
URIs: @MIRROR@
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/distro-archive-keyring.gpg

Types: deb
URIs: @MIRROR@-security
Suites: bookworm-security
Components: main contrib
Signed-By: /usr/share/keyrings/distro-archive-keyring.gpg
EOF
  put sources.list.d/vendor.list.disabled <<'EOF'
deb @MIRROR@/vendor stable main
EOF
  expect 0 <<'EOF'
Types: deb-src
URIs: @MIRROR@
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/distro-archive-keyring.gpg

Types: deb-src
URIs: @MIRROR@-security
Suites: bookworm-security
Components: main contrib
Signed-By: /usr/share/keyrings/distro-archive-keyring.gpg
EOF
}

# One-line entries: a caching proxy with a keyring and architectures (which a source entry drops),
# a commented-out deb-src line (no deb-src entry), a trailing comment, and a local flat repository
# that apt trusts without a signature.
case_one_line_with_options() {
  put sources.list <<'EOF'
# deb-src http://127.0.0.1:3142/debian bookworm main
deb [signed-by=/etc/apt/keyrings/proxy.gpg arch=amd64,i386] http://127.0.0.1:3142/debian bookworm main contrib

deb [ arch=amd64 lang=en ] http://127.0.0.1:3142/debian bookworm-updates main # point releases
EOF
  put sources.list.d/local.list <<'EOF'
deb [trusted=yes] file:/srv/local-repo ./
EOF
  expect 0 <<'EOF'
Types: deb-src
URIs: http://127.0.0.1:3142/debian
Suites: bookworm
Components: main contrib
Signed-By: /etc/apt/keyrings/proxy.gpg

Types: deb-src
URIs: http://127.0.0.1:3142/debian
Suites: bookworm-updates
Components: main

Types: deb-src
URIs: file:/srv/local-repo
Suites: ./
Trusted: yes
EOF
}

# Disabled stanzas count neither as deb entries nor as an existing deb-src entry; the fields that
# choose binary indexes are left out, the others (an embedded key too) are kept as they are.
case_disabled_stanzas() {
  put sources.list.d/mixed.sources <<'EOF'
Types: deb
URIs: @MIRROR@/old
Suites: bullseye
Components: main
Enabled: no

Types: deb-src
URIs: @MIRROR@
Suites: bookworm
Components: main
Enabled: false

Types: deb
URIs: @MIRROR@
Suites: bookworm
Components: main non-free-firmware
Architectures: amd64
Targets: Packages
Enabled: yes
Check-Valid-Until: no
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEYCQjIxYJKwYBBAHaRw8BAQdAD/P5Nvvnvk66SxBBHDbhRml9ORg1WV5CvzKY
 -----END PGP PUBLIC KEY BLOCK-----
EOF
  expect 0 <<'EOF'
Types: deb-src
URIs: @MIRROR@
Suites: bookworm
Components: main non-free-firmware
Check-Valid-Until: no
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEYCQjIxYJKwYBBAHaRw8BAQdAD/P5Nvvnvk66SxBBHDbhRml9ORg1WV5CvzKY
 -----END PGP PUBLIC KEY BLOCK-----
EOF
}

# An enabled deb-src entry in either format: nothing to add.
case_deb_src_in_deb822() {
  put sources.list.d/distro.sources <<'EOF'
Types: deb deb-src
URIs: @MIRROR@
Suites: bookworm
Components: main
EOF
  expect 0 </dev/null
}
case_deb_src_in_one_line() {
  put sources.list.d/distro.sources <<'EOF'
Types: deb
URIs: @MIRROR@
Suites: bookworm
Components: main
EOF
  put sources.list.d/proxy-src.list <<'EOF'
deb-src [signed-by=/etc/apt/keyrings/proxy.gpg] http://127.0.0.1:3142/debian bookworm main
EOF
  expect 0 </dev/null
}

# Installation discs hold no source packages: their entries are left out.
case_cdrom_left_out() {
  put sources.list <<'EOF'
deb cdrom:[Distro 12.0.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm contrib main
deb @MIRROR@ bookworm main
EOF
  expect 0 <<'EOF'
Types: deb-src
URIs: @MIRROR@
Suites: bookworm
Components: main
EOF
}

# No enabled deb entry: only disabled ones, files apt skips, or no sources at all.
case_no_deb_entry() {
  put sources.list <<'EOF'
# deb @MIRROR@ bookworm main
EOF
  put sources.list.d/distro.sources <<'EOF'
Types: deb
URIs: @MIRROR@
Suites: bookworm
Components: main
Enabled: no
EOF
  put sources.list.d/vendor.sources.disabled <<'EOF'
Types: deb
URIs: @MIRROR@/vendor
Suites: stable
Components: main
EOF
  put sources.list.d/bad~name.list <<'EOF'
deb @MIRROR@/vendor stable main
EOF
  expect 1 <<EOF
no enabled deb entry in $apt/sources.list or $apt/sources.list.d/ to derive a deb-src entry from
EOF
}
case_no_sources_at_all() {
  mkdir -p "$apt"
  expect 1 <<EOF
no enabled deb entry in $apt/sources.list or $apt/sources.list.d/ to derive a deb-src entry from
EOF
}

for case in $(declare -F | sed -n 's/^declare -f case_//p'); do
  apt=$work/$case
  "case_$case"
done
if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
