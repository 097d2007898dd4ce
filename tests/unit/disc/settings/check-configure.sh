#!/usr/bin/env bash
# A settings file with a bad value stops the product tree's configuration with the file,
# the line and the key, and leaves no build files behind:
#   check-configure.sh REPOSITORY
set -euo pipefail
root=$1 dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/disc.ini" <<'INI'
game = Probe
publisher = Probe Games
program = probe.exe
stand_in = yes
record_key = SOFTWARE\Probe\Game\Inf
mutex = ProbeMutex
disc_label = probe
INI
status=0
cmake -S "$root" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain/toolchain-mingw32.cmake" \
  -DDISC_SETTINGS="$dir/disc.ini" >"$dir/out.log" 2>&1 || status=$?
fail=0
[ "$status" != 0 ] || { echo "the configuration passed a label in lower case"; fail=1; }
grep -qF "$dir/disc.ini:7: disc_label: " "$dir/out.log" ||
  { echo "no message naming the file, line 7 and disc_label:"; cat "$dir/out.log"; fail=1; }
[ ! -e "$dir/build/Makefile" ] || { echo "the configuration wrote a Makefile"; fail=1; }
[ ! -e "$dir/build/disc-settings/DiscSettings.h" ] || { echo "DiscSettings.h was written"; fail=1; }
exit $fail
