#!/usr/bin/env bash
# Two signed builds of the same sources, in two folders, with the same certificate and no
# timestamp (a timestamp carries the authority's serial number and the request's nonce, new
# each time): the programs, the setup and the disc image are the same bytes. The signing
# time is fixed; nothing of the time or the folder reaches the signatures.
#
#   bash check-signed-reproducible.sh ROOT WORK
set -euo pipefail
root=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
bash "$here/make-test-pki.sh" "$work/pki"
for build in first second; do
  if ! env -u SIGN_TIMESTAMP_URL -u SIGN_TSA_CERTS -u SIGN_TSA_KEY \
         SIGN_PKCS12="$work/pki/signer.p12" SIGN_PASSWORD_FILE="$work/pki/password.txt" \
       bash -c 'cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/toolchain/toolchain-mingw32.cmake" \
                  -DCMAKE_BUILD_TYPE=Release &&
                cmake --build "$2" -j "$(nproc 2>/dev/null || echo 2)" --target launcher demo_disc' \
         _ "$root" "$work/$build" >"$work/$build.log" 2>&1; then
    echo "the $build signed build failed:"
    tail -n 30 "$work/$build.log"
    exit 1
  fi
done
fail=0
# The disc's image, whatever the disc's settings name it.
image=$(cd "$work/first" && ls ./*.ISO)
for file in app/INSTALL.EXE disc/asplayer/AsPlayer.dll disc/SETUP.EXE; do
  if ! osslsigncode verify -CAfile "$work/pki/ca.pem" -in "$work/first/$file" >/dev/null 2>&1; then
    echo "NOT SIGNED: $file"
    fail=1
  elif cmp -s "$work/first/$file" "$work/second/$file"; then
    echo "same bytes: $file"
  else
    echo "DIFFERENT: $file"
    fail=1
  fi
done
if cmp -s "$work/first/$image" "$work/second/$image"; then
  echo "same bytes: $image"
else
  echo "DIFFERENT: $image"
  fail=1
fi
rm -rf "$work"
exit $fail
