#!/usr/bin/env bash
# Checks scripts/sign-windows.sh on copies of a Windows program: a table of cases, each the
# signing variables and the expected status, message and program afterwards (as it was, or signed
# by a given certificate, timestamped when a timestamp server was given: one on loopback here). In
# every case the script is traced (bash -x) and osslsigncode's command lines are recorded: the
# password shows in neither, nor in anything the script prints, and the program's folder holds the
# program alone afterwards.
#   usage: tests/scripts/windows_signing_test.sh PROGRAM.exe [scripts/]
set -euo pipefail
program=$1
scripts=$(cd "${2:-$(dirname "$0")/../../scripts}" && pwd)
work=$(mktemp -d)
tsa_pid=
trap 'if [ -n "$tsa_pid" ]; then kill "$tsa_pid"; fi; rm -rf "$work"' EXIT
failures=0

# osslsigncode on the PATH records its command line, then runs the real one.
real_osslsigncode=$(command -v osslsigncode)
mkdir -p "$work/bin"
cat >"$work/bin/osslsigncode" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/command-lines"
exec "$real_osslsigncode" "\$@"
EOF
chmod +x "$work/bin/osslsigncode"
export PATH=$work/bin:$PATH

# Throwaway certificates: the publisher's, another one, and one without a password.
password=correct-$RANDOM-horse
other_password=other-$RANDOM-staple
MW_SIGN_PASSWORD=$password bash "$scripts/throwaway-certificate.sh" "$work/publisher" \
  "Signing test publisher"
MW_SIGN_PASSWORD=$other_password bash "$scripts/throwaway-certificate.sh" "$work/other" \
  "Signing test other"
MW_SIGN_PASSWORD="" bash "$scripts/throwaway-certificate.sh" "$work/open" "Signing test open"
# A timestamp server on loopback: openssl's timestamp authority behind a small HTTP server.
log=$(openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Signing test TSA" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=critical,timeStamping" \
  -keyout "$work/tsa.key" -out "$work/tsa.pem" 2>&1) || {
  echo "$log" >&2
  exit 1
}
cat >"$work/tsa.cnf" <<EOF
[tsa]
default_tsa = tsa_config
[tsa_config]
serial = $work/tsa.serial
signer_cert = $work/tsa.pem
signer_key = $work/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha1, sha256, sha384, sha512
ess_cert_id_alg = sha256
EOF
cat >"$work/tsa.py" <<'EOF'
import http.server, subprocess, sys

class TimestampServer(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        reply = subprocess.run(["openssl", "ts", "-reply", "-config", sys.argv[1],
                                "-queryfile", "/dev/stdin", "-out", "/dev/stdout"],
                               input=query, capture_output=True).stdout
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass

server = http.server.HTTPServer(("127.0.0.1", 0), TimestampServer)
print(server.server_port, flush=True)
server.serve_forever()
EOF
python3 "$work/tsa.py" "$work/tsa.cnf" >"$work/tsa.port" &
tsa_pid=$!
for _ in $(seq 50); do
  [ -s "$work/tsa.port" ] && break
  sleep 0.1
done
tsa_url=http://127.0.0.1:$(cat "$work/tsa.port")/

unsigned=$work/unsigned.exe
cp "$program" "$unsigned"

# Signs a fresh copy of the program (or, with $1 = again, the copy the last case left) with the
# variables the case sets, then checks: status $2, a message matching the extended regex $3 on
# stderr (nothing on stderr for ""), and the program $4 afterwards: "unchanged" or the name of
# the certificate it must verify against (and not against the other one).
expect() {
  local again=$1 status=0 want_status=$2 message=$3 after=$4 verdict=ok
  local folder=$work/$case
  if [ "$again" != again ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    cp -p "$unsigned" "$folder/program.exe"
  fi
  cp -p "$folder/program.exe" "$work/before.exe"
  : >"$work/command-lines"
  (cd "$folder" && bash -x "$scripts/sign-windows.sh" program.exe) >"$work/out" 2>"$work/err" ||
    status=$?
  local problems=()
  [ "$status" = "$want_status" ] || problems+=("status $status (expected $want_status)")
  if [ -z "$message" ]; then
    grep -v '^+' "$work/err" | grep -q . && problems+=("unexpected message on stderr")
  elif ! grep -v '^+' "$work/err" | grep -Eq "$message"; then
    problems+=("no message matching /$message/ on stderr")
  fi
  if cat "$work/out" "$work/err" "$work/command-lines" |
    grep -qF -e "$password" -e "$other_password"; then
    problems+=("the password shows in the trace, the output or a command line")
  fi
  local files
  files=$(cd "$folder" && find . -mindepth 1 -maxdepth 1 -printf '%P ')
  [ "$files" = "program.exe " ] || problems+=("files in the folder: $files")
  [ -x "$folder/program.exe" ] || problems+=("the program is no longer executable")
  if [ "$after" = unchanged ]; then
    cmp -s "$work/before.exe" "$folder/program.exe" || problems+=("the program changed")
  else
    local other=publisher
    [ "$after" = publisher ] && other=other
    osslsigncode verify -CAfile "$work/$after.pem" -TSA-CAfile "$work/tsa.pem" \
      -in "$folder/program.exe" >"$work/verify" 2>&1 ||
      problems+=("no signature that verifies against the $after certificate")
    local stamped=no
    grep -q "Timestamp Server Signature verification: ok" "$work/verify" && stamped=yes
    [ "$stamped" = "$([ -n "${MW_SIGN_TIMESTAMP_URL:-}" ] && echo yes || echo no)" ] ||
      problems+=("timestamped: $stamped")
    osslsigncode verify -CAfile "$work/$other.pem" -in "$folder/program.exe" >/dev/null 2>&1 &&
      problems+=("a signature that verifies against the $other certificate")
  fi
  if [ ${#problems[@]} -gt 0 ]; then
    verdict=FAIL
    failures=$((failures + 1))
  fi
  echo "$verdict $case"
  for problem in "${problems[@]}"; do
    echo "  $problem"
  done
  if [ "$verdict" = FAIL ]; then
    sed 's/^/  | /' "$work/err"
  fi
  return 0
}


# Without a certificate nothing is signed, whatever else is set.
case_no_certificate() {
  export MW_SIGN_PASSWORD=$password MW_SIGN_TIMESTAMP_URL=http://127.0.0.1:1/
  expect fresh 0 "" unchanged
}
case_empty_certificate_name() {
  export MW_SIGN_PFX="" MW_SIGN_PASSWORD=$password
  expect fresh 0 "" unchanged
}

# The publisher's certificate signs; a second run with another certificate replaces the signature.
case_signed_then_signed_again() {
  export MW_SIGN_PFX=$work/publisher.pfx MW_SIGN_PASSWORD=$password
  expect fresh 0 "" publisher
  export MW_SIGN_PFX=$work/other.pfx MW_SIGN_PASSWORD=$other_password
  expect again 0 "" other
}
case_timestamped() {
  export MW_SIGN_PFX=$work/publisher.pfx MW_SIGN_PASSWORD=$password MW_SIGN_TIMESTAMP_URL=$tsa_url
  expect fresh 0 "" publisher
}
case_certificate_without_password() {
  export MW_SIGN_PFX=$work/open.pfx MW_SIGN_PASSWORD=""
  expect fresh 0 "" open
}

# What cannot sign fails with a message and leaves the program as it was, unsigned.
case_wrong_password() {
  export MW_SIGN_PFX=$work/publisher.pfx MW_SIGN_PASSWORD=wrong-$password
  expect fresh 1 "cannot sign program.exe .*wrong MW_SIGN_PASSWORD" unchanged
}
case_no_password() {
  export MW_SIGN_PFX=$work/publisher.pfx
  expect fresh 1 "MW_SIGN_PASSWORD is not set" unchanged
}
case_no_such_certificate() {
  export MW_SIGN_PFX=$work/missing.pfx MW_SIGN_PASSWORD=$password
  expect fresh 1 "no readable file .*missing.pfx" unchanged
}
case_not_a_certificate() {
  export MW_SIGN_PFX=$work/publisher.pem MW_SIGN_PASSWORD=$password
  expect fresh 1 "cannot sign program.exe" unchanged
}
case_no_timestamp_server() {
  export MW_SIGN_PFX=$work/publisher.pfx MW_SIGN_PASSWORD=$password
  export MW_SIGN_TIMESTAMP_URL=http://127.0.0.1:1/
  expect fresh 1 "cannot sign program.exe .*no answer from http://127.0.0.1:1/" unchanged
}

for case in $(declare -F | sed -n 's/^declare -f case_//p'); do
  unset MW_SIGN_PFX MW_SIGN_PASSWORD MW_SIGN_TIMESTAMP_URL
  "case_$case"
done
if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
