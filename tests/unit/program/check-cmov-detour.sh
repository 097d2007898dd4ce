#!/usr/bin/env bash
# The detour of CMOVcc (cpu486/detour-cmov.py) keeps what each one does: cmov-cases.exe,
# built for the Pentium Pro, checks every condition and form against the move it asks for
# and ends with the number of wrong ones. As built it passes on this machine's processor;
# on a simulated 486 (simulate-486.py: UD2 where each CMOVcc was) it ends with 29, the
# invalid instruction; detoured, it holds none, passes, and the simulation leaves it as it is.
#
#   bash check-cmov-detour.sh DETOUR SIMULATE PROGRAM WORK
set -euo pipefail
detour=$1 simulate=$2 program=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
python3 "$detour" "$program" "$work/detoured.exe"
python3 "$simulate" "$program" "$work/simulated.exe" >/dev/null
python3 "$simulate" "$work/detoured.exe" "$work/detoured-simulated.exe" >/dev/null
failures=0
# copy | exit code it must end with
for entry in "$program|0" "$work/simulated.exe|29" "$work/detoured.exe|0" "$work/detoured-simulated.exe|0"; do
  IFS='|' read -r copy expected <<<"$entry"
  status=0
  wine "$copy" || status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $(basename "$copy") ended with $status, not $expected" >&2
    failures=$((failures + 1))
  fi
done
if ! cmp -s "$work/detoured.exe" "$work/detoured-simulated.exe"; then
  echo "FAIL: the simulation changed the detoured copy: a CMOVcc is left in it" >&2
  failures=$((failures + 1))
fi
echo "4 copies run, $failures failures"
[ "$failures" = 0 ]
