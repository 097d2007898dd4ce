#!/usr/bin/env bash
# The signing settings as the product tree's configuration takes them: without any, the
# build is unsigned and says so in one line; a missing, wrong or unusable certificate or
# password, a password file of another form than one line, and a certificate that is not
# valid when Windows checks the signature stop it with a message that names the fault, and
# no message shows the password.
#
#   bash check-signing-settings.sh ROOT WORK
set -euo pipefail
root=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
pki=$work/pki build=$work/product
bash "$here/make-test-pki.sh" "$pki"
password=$(head -n 1 "$pki/password.txt")
printf 'not-the-password\n' >"$work/wrong-password.txt"

fail=0
# configure EXPECTED-STATUS MESSAGE-PATTERN [NAME=VALUE...]: the settings as environment.
configure() {
  local expected=$1 pattern=$2 status=0 out
  shift 2
  out=$(env -u SIGN_PKCS12 -u SIGN_PASSWORD_FILE -u SIGN_TIMESTAMP_URL -u SIGN_TSA_CERTS \
            -u SIGN_TSA_KEY "$@" \
        cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain/toolchain-mingw32.cmake" \
              -DCMAKE_BUILD_TYPE=Release 2>&1) || status=$?
  local what="${*:-no settings}"
  what=${what//$pki\//}
  if [ "$expected" = ok ] && [ $status -ne 0 ] || [ "$expected" = fails ] && [ $status -eq 0 ]; then
    echo "WRONG: configuration with $what: status $status, expected it to be $expected"
    fail=1
  # CMake breaks its messages into lines: matched as one.
  elif ! tr -s ' \n' '  ' <<<"$out" | grep -Eq -- "$pattern"; then
    echo "WRONG: configuration with $what: no message /$pattern/"
    grep -E 'Error|error' -A 3 <<<"$out" | head -n 8
    fail=1
  elif grep -qF -- "$password" <<<"$out"; then
    echo "WRONG: configuration with $what: the output shows the password"
    fail=1
  else
    echo "as expected ($expected): $what"
  fi
  printf '%s\n' "$out" >"$work/last-configure.log"
}

# The faults, then a good certificate (after a failure the same folder configures again).
configure fails "needs both SIGN_PKCS12 .* and SIGN_PASSWORD_FILE" SIGN_PKCS12="$pki/signer.p12"
configure fails "needs both" SIGN_PASSWORD_FILE="$pki/password.txt"
configure fails "SIGN_PKCS12 names .*missing.p12, which is not a file" \
  SIGN_PKCS12="$pki/missing.p12" SIGN_PASSWORD_FILE="$pki/password.txt"
configure fails "SIGN_PASSWORD_FILE names .*, which is not a file" \
  SIGN_PKCS12="$pki/signer.p12" SIGN_PASSWORD_FILE="$pki"
configure fails "cannot be opened with the password in SIGN_PASSWORD_FILE" \
  SIGN_PKCS12="$pki/signer.p12" SIGN_PASSWORD_FILE="$work/wrong-password.txt"
configure fails "cannot be opened with the password" \
  SIGN_PKCS12="$pki/ca.pem" SIGN_PASSWORD_FILE="$pki/password.txt"
configure fails "must hold the code-signing certificate and its private key" \
  SIGN_PKCS12="$pki/certificate-only.p12" SIGN_PASSWORD_FILE="$pki/password.txt"
configure fails "is not for code signing" \
  SIGN_PKCS12="$pki/server.p12" SIGN_PASSWORD_FILE="$pki/password.txt"
configure fails "SIGN_TSA_CERTS and SIGN_TSA_KEY .* go together" \
  SIGN_PKCS12="$pki/signer.p12" SIGN_PASSWORD_FILE="$pki/password.txt" \
  SIGN_TSA_CERTS="$pki/tsa-chain.pem"
configure ok "Signed build" SIGN_PKCS12="$pki/signer.p12" SIGN_PASSWORD_FILE="$pki/password.txt"

# The password file: its one line, with the line end taken away and nothing else.
# name, expected, message, content (printf's format, %s the password).
while IFS='|' read -r name expected pattern format; do
  # shellcheck disable=SC2059
  printf "$format" "$password" >"$pki/password-$name.txt"
  configure "$expected" "$pattern" SIGN_PKCS12="$pki/signer.p12" \
    SIGN_PASSWORD_FILE="$pki/password-$name.txt"
done <<'EOF'
crlf|ok|Signed build|%s\r\n
no-line-end|ok|Signed build|%s
empty|fails|SIGN_PASSWORD_FILE .*password-empty.txt.* holds an empty password|
line-end-only|fails|holds an empty password|\r\n
two-lines|fails|SIGN_PASSWORD_FILE .*password-two-lines.txt.* has more than one line|%s\nsecond\n
blank-second-line|fails|has more than one line|%s\n\n
ends-in-cr|fails|the password ends in a carriage return|%s\r\r\n
EOF

# The certificate's validity against the release, which the configuration writes as every
# signature's signing time, and now. Each case a code-signing certificate of the run's CA,
# valid from NOT_BEFORE to NOT_AFTER (seconds since 1970).
release=$(sed -n "s/^signing_time='\([0-9]*\)'$/\1/p" "$build/signing-settings.sh")
if [ -z "$release" ]; then
  echo "WRONG: the signed configuration wrote no signing time"
  exit 1
fi
now=$(date +%s) day=86400
later=$((release > now ? release : now))
utc() { date -u -d "@$1" '+%Y-%m-%d %H:%M:%S UTC'; }
at_release="$(utc "$release"), the disc's release, its settings' release_date at noon UTC, which every signature gives as its signing time"
# certificate NAME EXPECTED MESSAGE NOT_BEFORE NOT_AFTER [NAME=VALUE...]
certificate() {
  local name=$1 expected=$2 pattern=$3 from=$4 to=$5
  shift 5
  bash "$here/make-test-pki.sh" --signer "$pki" "$name" "$from" "$to"
  [ "$expected" = ok ] || pattern="is valid from $(utc "$from") to $(utc "$to"): $pattern"
  configure "$expected" "$pattern" SIGN_PKCS12="$pki/$name.p12" \
    SIGN_PASSWORD_FILE="$pki/password.txt" "$@"
}
certificate expired-before-release fails "it has expired by $at_release" \
  $((release - 90 * day)) $((release - 30 * day))
certificate starts-after-release fails "it is not yet valid at $at_release" \
  $((release + day)) $((later + 60 * day))
certificate starts-tomorrow fails "it is not yet valid at" \
  $((later + day)) $((later + 60 * day))
certificate over-release-and-now ok "Signed build" \
  $((release < now ? release - day : now - day)) $((later + day)) \
  SIGN_TIMESTAMP_URL=http://timestamp.invalid
# Valid at the earlier of the release and now, expired by the later: without a timestamp,
# refused at the release when that is still ahead, else at now, since Windows checks an
# untimestamped signature when the program runs; with one, refused at now or at the release.
window="$((release < now ? release - day : now - day)) $((later - day))"
if [ "$now" -gt "$release" ]; then
  certificate expired-since-release fails \
    "it has expired by [0-9-]+ [0-9:]+ UTC, now: a signature without a timestamp is checked at the time the program runs" \
    $window
  certificate expired-since-release-timestamped fails \
    "it has expired by [0-9-]+ [0-9:]+ UTC, now, the time at which the timestamp server signs" \
    $window SIGN_TIMESTAMP_URL=http://timestamp.invalid
else
  certificate expires-before-release fails "it has expired by $at_release" $window
fi

configure ok "Signed build" SIGN_PKCS12="$pki/signer.p12" SIGN_PASSWORD_FILE="$pki/password.txt"
signed_settings=$build/signing-settings.sh
configure ok "Unsigned build .*Smart App Control will block every program on this disc"
# One line, whole: CMake prints a notice as it is given.
if [ "$(grep -c 'Unsigned build' "$work/last-configure.log")" -ne 1 ] ||
   ! grep -q '^Unsigned build.*when its image was downloaded\.$' "$work/last-configure.log"; then
  echo "WRONG: the unsigned build's notice is not one line:"
  grep -A2 'Unsigned build' "$work/last-configure.log"
  fail=1
fi
if grep -q 'pkcs12=' "$signed_settings"; then
  echo "WRONG: an unsigned configuration keeps the signing settings"
  fail=1
fi

exit $fail
