#!/usr/bin/env bash
# Every script a developer runs answers --help with its usage (exit code 0) and refuses an
# option it does not know with a message naming it and the usage (exit code 2), before it
# builds, installs or overwrites anything; test.sh passes on only the options that ctest
# lists, and stops when it cannot read them from ctest's --help.
#
#   bash check-options.sh ROOT
set -euo pipefail
root=$1
failures=0 checked=0

# command, run in ROOT as its usage line gives it | arguments | exit code | a line that
# standard error must hold
cases=(
  "bash scripts/run.sh|--help|0|"
  "bash scripts/run.sh|--bogus|2|run: unknown option: --bogus"
  "bash scripts/run.sh|-x|2|run: unknown option: -x"
  "bash scripts/build.sh|--help|0|"
  "bash scripts/build.sh|--tests --bogus|2|build: unknown option: --bogus"
  "bash scripts/test.sh|--help|0|"
  "bash scripts/test.sh|-R Foo --help|0|"
  "bash scripts/test.sh|--bogus|2|test: ctest does not know --bogus (see ctest --help)"
  "bash scripts/test.sh|-R Foo -j 2 --bogus|2|test: ctest does not know --bogus (see ctest --help)"
  "bash scripts/test.sh|-R Foo stray|2|test: ctest does not know stray (see ctest --help)"
  "bash scripts/bench.sh|--help|0|"
  "bash scripts/bench.sh|--bogus|2|bench: unknown option: --bogus"
  "bash scripts/bench.sh|--rounds|2|bench: --rounds takes a whole number of 1 or more"
  "bash scripts/bench.sh|--rounds 5 --bmp 0|2|bench: --bmp takes a whole number of 1 or more, not \"0\""
  "bash scripts/bench.sh|--paints x|2|bench: --paints takes a whole number of 1 or more, not \"x\""
  "bash scripts/prepare.sh|--help|0|"
  "bash scripts/prepare.sh|--tests|2|prepare: unknown option: --tests"
  "bash scripts/prepare.sh||2|prepare: source it from run.sh, test.sh or bench.sh; to build, run scripts/build.sh"
  "bash scripts/bootstrap.sh|--help|0|"
  "bash scripts/bootstrap.sh|--bogus|2|bootstrap: unknown option: --bogus"
  "bash toolchain/build-runtime.sh|--help|0|"
  "bash toolchain/build-runtime.sh|--print-dir --bogus|2|build-runtime: unknown option: --bogus"
  "/usr/bin/python3 res/art/make_art.py|--help|0|"
  "/usr/bin/python3 res/art/make_art.py|--bogus|2|make_art: unknown option: --bogus"
)
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for entry in "${cases[@]}"; do
  IFS='|' read -r command arguments expected message <<<"$entry"
  checked=$((checked + 1))
  status=0
  # shellcheck disable=SC2086
  (cd "$root" && $command $arguments) </dev/null >"$out" 2>"$err" || status=$?
  usage="Usage: $command"
  problem=""
  if [ "$status" != "$expected" ]; then
    problem="exit code $status, not $expected"
  elif [ "$expected" = 0 ] && [[ "$(head -n 1 "$out")" != "$usage"* ]]; then
    problem="standard output does not begin with the usage line"
  elif [ "$expected" = 2 ] && ! grep -qxF -- "$message" "$err"; then
    problem="standard error lacks the line: $message"
  elif [ "$expected" = 2 ] && ! grep -qF "$usage" "$err"; then
    problem="standard error lacks the usage"
  elif grep -q ': building' "$err"; then
    problem="it went on to build"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $command $arguments: $problem" >&2
    sed 's/^/  | /' "$out" "$err" | head -n 20 >&2
    failures=$((failures + 1))
  fi
done

# A ctest whose --help no longer has the layout that options.sh reads: test.sh says so and
# stops, rather than passing the options on or refusing them by a wrong reading.
fake=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$fake"' EXIT
printf '%s\n' '#!/bin/sh' '[ "$1" = --help ] || exec /usr/bin/ctest "$@"' \
  "/usr/bin/ctest --help | sed 's/^  /    /'" >"$fake/ctest"
chmod +x "$fake/ctest"
checked=$((checked + 1))
status=0
(cd "$root" && PATH="$fake:$PATH" bash scripts/test.sh -R Foo) </dev/null >"$out" 2>"$err" || status=$?
if [ "$status" != 2 ] || ! grep -qF "test: cannot read ctest's options from \`ctest --help\`" "$err" ||
  grep -q ': building' "$err"; then
  echo "FAIL: test.sh with a ctest --help of another layout: exit code $status" >&2
  sed 's/^/  | /' "$out" "$err" | head -n 20 >&2
  failures=$((failures + 1))
fi
echo "$checked cases, $failures failed"
[ "$failures" = 0 ]
