#!/usr/bin/env bash
# Builds the product tree a second time in another folder and compares the programs, the
# setup program and the disc image with the first build byte for byte: nothing of the time
# or the folder may reach them. Unsigned builds (the signing settings taken out of the environment): when the product
# tree was built signed, the first build is made here too, beside the second.
set -euo pipefail
root=$1 first=$2 second=$3
build_unsigned() {
  rm -rf "$1"
  env -u SIGN_PKCS12 -u SIGN_PASSWORD_FILE -u SIGN_TIMESTAMP_URL -u SIGN_TSA_CERTS -u SIGN_TSA_KEY \
    cmake -S "$root" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain/toolchain-mingw32.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" -j "$(nproc 2>/dev/null || echo 2)" --target launcher demo_disc >/dev/null
}
if ! grep -q '^# unsigned' "$first/signing-settings.sh"; then
  first="$second-first"
  build_unsigned "$first"
fi
build_unsigned "$second"
# The image again from the disc folder's files with other modes (a file may keep an older
# mode, a user another umask): the image records neither.
chmod 0600 "$second"/disc/*
rm -f "$second/NORVALY.ISO"
cmake --build "$second" --target demo_disc >/dev/null
fail=0
for file in app/INSTALL.EXE norvaly/qzdemo.exe disc/SETUP.EXE NORVALY.ISO; do
  if cmp -s "$first/$file" "$second/$file"; then
    echo "same bytes: $file"
  else
    echo "DIFFERENT: $file"
    fail=1
  fi
done
rm -rf "$second" "$second-first"
exit $fail
