#!/usr/bin/env bash
# Builds the product tree signed, with a certificate of a CA made for this run only
# (make-test-pki.sh), its password in a file with CRLF, and osslsigncode's offline timestamp
# authority, and checks:
#  - every program on the disc image and every program and DLL inside SETUP.EXE verifies
#    against that CA, SHA-256, timestamped;
#  - the signed launcher keeps its run-from-swap flag and a right header checksum;
#  - a changed byte is refused;
#  - the password stands nowhere: not in the build tree, not in the build's output, not on
#    the command line of any openssl, osslsigncode or makensis that the build ran (each is
#    started through a logging stand-in first on PATH).
# The signed tree stays in WORK/product for check-installed-uninstaller.sh.
#
#   bash check-signed-build.sh ROOT WORK JOBS   (JOBS: the -j of the build)
set -euo pipefail
root=$1 work=$2 jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
pki=$work/pki build=$work/product shims=$work/shims
bash "$here/make-test-pki.sh" "$pki"
password=$(head -n 1 "$pki/password.txt")
# The password file as a Windows editor writes it, with CRLF: signed with as with LF (the
# reproducible builds' file).
printf '%s\r\n' "$password" >"$pki/password-crlf.txt"

# The stand-ins: each logs its command line, then runs the real tool.
mkdir -p "$shims"
commands=$work/command-lines.log
: >"$commands"
for tool in openssl osslsigncode makensis; do
  real=$(command -v "$tool")
  printf '#!/usr/bin/env bash\nprintf "%%s\\n" "%s $*" >>"%s"\nexec "%s" "$@"\n' \
    "$tool" "$commands" "$real" >"$shims/$tool"
  chmod +x "$shims/$tool"
done

log=$work/build.log
status=0
# Offline: a publisher's timestamp server from the caller's environment stays out.
env -u SIGN_TIMESTAMP_URL \
    PATH="$shims:$PATH" SIGN_PKCS12="$pki/signer.p12" SIGN_PASSWORD_FILE="$pki/password-crlf.txt" \
    SIGN_TSA_CERTS="$pki/tsa-chain.pem" SIGN_TSA_KEY="$pki/tsa.key" \
  bash -c 'cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/toolchain/toolchain-mingw32.cmake" \
             -DCMAKE_BUILD_TYPE=Release &&
           cmake --build "$2" -j "$3" --target launcher demo_disc' \
    _ "$root" "$build" "$jobs" >"$log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  echo "the signed build failed ($status):"
  tail -n 40 "$log"
  exit 1
fi

fail=0
# The release as osslsigncode prints a time ("Dec 18 12:00:00 2026 GMT").
release=$(sed -n "s/^signing_time='\([0-9]*\)'$/\1/p" "$build/signing-settings.sh")
release_text=$(LC_ALL=C date -u -d "@$release" '+%b %e %H:%M:%S %Y GMT')
# A file passes when osslsigncode verifies it against the run's CA, with its timestamp,
# its digest is SHA-256, and its signing time is the time of the signing (not the disc's release,
# which only an untimestamped build gives).
verify() {
  local out signed_at
  if out=$(osslsigncode verify -CAfile "$pki/ca.pem" -TSA-CAfile "$pki/ca.pem" -in "$1" 2>&1) &&
     grep -q '^Signature verification: ok' <<<"$out" &&
     grep -q '^Timestamp Server Signature verification: ok' <<<"$out" &&
     grep -Eq 'Message digest algorithm *: SHA256' <<<"$out" &&
     signed_at=$(sed -n 's/^\s*Signing time: //p' <<<"$out" | head -n 1) &&
     [ -n "$signed_at" ] && [ "$signed_at" != "$release_text" ]; then
    echo "signed, timestamped: $2"
  else
    echo "NOT SIGNED AS IT MUST BE: $2"
    sed 's/^/  /' <<<"$out" | grep -Ei 'error|fail|verif|digest|timestamp' | head -n 12
    fail=1
  fi
}
is_pe() { [ "$(head -c 2 "$1")" = MZ ]; }

# The disc as the image holds it, then what SETUP.EXE carries.
7z x -y -o"$work/disc" "$build"/*.ISO >/dev/null
7z x -y -o"$work/setup" "$work/disc/SETUP.EXE" >/dev/null
checked=0
for dir in disc setup; do
  while IFS= read -r -d '' file; do
    if is_pe "$file"; then
      verify "$file" "${file#"$work/"}"
      checked=$((checked + 1))
    fi
  done < <(find "$work/$dir" -type f -print0 | sort -z)
done
# What must be among them: the launcher and the setup on the disc; in the setup the game,
# the uninstaller and the plug-ins, wherever 7z puts them.
for file in disc/INSTALL.EXE disc/SETUP.EXE; do
  if [ ! -f "$work/$file" ]; then
    echo "MISSING: $file"
    fail=1
  fi
done
for name in qzdemo.exe UNSETUP.EXE System.dll AsPlayer.dll; do
  if [ -z "$(find "$work/setup" -type f -name "$name")" ]; then
    echo "MISSING in SETUP.EXE: $name"
    fail=1
  fi
done
echo "programs and DLLs checked: $checked"

# The signature came last: the signed launcher is still marked to run from swap, with a
# right header checksum, as the unsigned one (the program check of tests/unit/program).
if ! PYTHONPATH="$root/cpu486" python3 "$here/../../program/check-program-file.py" \
       "$work/disc/INSTALL.EXE"; then
  echo "THE SIGNED LAUNCHER FAILS THE PROGRAM CHECK"
  fail=1
fi

# One changed byte in the middle of the launcher's code: refused.
cp "$work/disc/INSTALL.EXE" "$work/changed.exe"
size=$(stat -c %s "$work/changed.exe")
byte=$(od -An -t u1 -j $((size / 3)) -N 1 "$work/changed.exe" | tr -d ' ')
printf "\\x$(printf %02x $(((byte + 1) % 256)))" |
  dd of="$work/changed.exe" bs=1 seek=$((size / 3)) conv=notrunc status=none
if osslsigncode verify -CAfile "$pki/ca.pem" -TSA-CAfile "$pki/ca.pem" -in "$work/changed.exe" \
     >"$work/changed.log" 2>&1; then
  echo "A CHANGED BYTE VERIFIES"
  fail=1
else
  echo "a changed byte is refused"
fi

# The password: nowhere in the build tree, the build's output or the tools' command lines.
if ! grep -q 'osslsigncode sign .*-readpass' "$commands"; then
  echo "NO SIGNING COMMAND LOGGED: the stand-ins were not used"
  fail=1
fi
for place in "$build" "$log" "$commands"; do
  if found=$(grep -rlaF -- "$password" "$place"); then
    echo "THE PASSWORD STANDS IN: $found"
    fail=1
  fi
done
[ $fail -ne 0 ] || echo "the password stands nowhere in the build tree, its output or a command line"
exit $fail
