#!/usr/bin/env bash
# The signing settings as the product tree's configuration takes them: without any, the
# build is unsigned and says so in one line; a missing, wrong or unusable certificate or
# password stops it with a message that names the fault, and no message shows the
# password.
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
