#!/usr/bin/env bash
# What the detour of CMOVcc refuses, and how its exit codes reach the build: a CMOVcc
# before a call (a position probe, and a C++ program that throws through the call) or
# before a return with code after it that only a computed address reaches is not moved
# (exit code 1, the reason named, no file written); without objdump the tool fails (exit
# code 3). make-nsisdir.sh leaves a refused file out and carries on, and stops, leaving no
# folder, when the tool fails.
#
#   bash check-detour-refusals.sh DETOUR MAKE_NSISDIR WORK PROGRAM...
#   (PROGRAM: detour-refusal-call.exe, detour-refusal-return.exe, throw-through-call.exe)
set -euo pipefail
detour=$1 make_nsisdir=$2 work=$3
shift 3
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The programs as built, each refused with its reason.
for program; do
  case $(basename "$program") in
    detour-refusal-return.exe) why="after it: fewer than five bytes before the flow ends" ;;
    *) why="after it: a call or interrupt among them" ;;
  esac
  status=0
  out=$(python3 "$detour" "$program" "$work/copy.exe" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "$(basename "$program"): exit code $status, not 1: $out"
  grep -qF -- "$why" <<<"$out" || fail "$(basename "$program"): the reason is not \"$why\": $out"
  [ ! -e "$work/copy.exe" ] || fail "$(basename "$program"): a copy was written"
  rm -f "$work/copy.exe"
done

# A PATH without objdump: every other tool these scripts use is linked in.
tools=$work/tools
mkdir -p "$tools"
for tool in bash dirname basename rm mkdir ln mv cp sed; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$tools/python3"
status=0
out=$(PATH=$tools python3 "$detour" "$1" "$work/copy.exe" 2>&1) || status=$?
[ "$status" = 3 ] || fail "without objdump: exit code $status, not 3: $out"

# A NSIS folder with one plug-in the tool refuses: left out, named, the folder made.
nsis=$work/nsis
mkdir -p "$nsis/Stubs" "$nsis/Plugins/x86-ansi" "$nsis/Bin" "$nsis/Include" "$nsis/Contrib"
cp "$1" "$nsis/Plugins/x86-ansi/Refused.dll"
status=0
out=$(bash "$make_nsisdir" "$nsis" "$work/made" 2>&1) || status=$?
[ "$status" = 0 ] || fail "make-nsisdir.sh on a refused file: exit code $status, not 0: $out"
grep -qF "left out Plugins/x86-ansi/Refused.dll" <<<"$out" || fail "make-nsisdir.sh did not name the file left out: $out"
[ -d "$work/made/Plugins/x86-ansi" ] && [ ! -e "$work/made/Plugins/x86-ansi/Refused.dll" ] ||
  fail "make-nsisdir.sh did not make the folder without the refused file"
# The same without objdump: the build stops, and no folder is left to build from.
status=0
out=$(PATH=$tools bash "$make_nsisdir" "$nsis" "$work/failed" 2>&1) || status=$?
[ "$status" = 1 ] || fail "make-nsisdir.sh with the tool failing: exit code $status, not 1: $out"
[ ! -e "$work/failed" ] && [ ! -e "$work/failed.new" ] || fail "make-nsisdir.sh left a folder after the tool failed"
echo "$# programs and 3 failures of the tool checked, $failures failed"
rm -rf "$work"
[ "$failures" = 0 ]
