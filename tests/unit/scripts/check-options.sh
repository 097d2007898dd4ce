#!/usr/bin/env bash
# Every script a developer runs answers --help with its usage (exit code 0) and refuses an
# option it does not know with a message naming it and the usage (exit code 2), before it
# builds or installs anything; test.sh passes on only the options that ctest lists.
#
#   bash check-options.sh ROOT
set -euo pipefail
root=$1
failures=0 checked=0

# script | arguments | exit code | what standard error must hold (a fixed string)
cases=(
  "run.sh|--help|0|"
  "run.sh|--bogus|2|run: unknown option: --bogus"
  "run.sh|-x|2|run: unknown option: -x"
  "build.sh|--help|0|"
  "build.sh|--tests --bogus|2|build: unknown option: --bogus"
  "test.sh|--help|0|"
  "test.sh|-R Foo --help|0|"
  "test.sh|--bogus|2|test: ctest does not know --bogus (see ctest --help)"
  "test.sh|-R Foo -j 2 --bogus|2|test: ctest does not know --bogus (see ctest --help)"
  "test.sh|-R Foo stray|2|test: ctest does not know stray (see ctest --help)"
  "bench.sh|--help|0|"
  "bench.sh|--bogus|2|bench: unknown option: --bogus"
  "bench.sh|--rounds|2|bench: --rounds takes a whole number of 1 or more"
  "bench.sh|--rounds 5 --bmp 0|2|bench: --bmp takes a whole number of 1 or more, not \"0\""
  "bench.sh|--paints x|2|bench: --paints takes a whole number of 1 or more, not \"x\""
  "bootstrap.sh|--help|0|"
  "bootstrap.sh|--bogus|2|bootstrap: unknown option: --bogus"
)
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for entry in "${cases[@]}"; do
  IFS='|' read -r script arguments expected message <<<"$entry"
  checked=$((checked + 1))
  status=0
  # shellcheck disable=SC2086
  bash "$root/scripts/$script" $arguments </dev/null >"$out" 2>"$err" || status=$?
  usage="Usage: bash scripts/$script"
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
    echo "FAIL: $script $arguments: $problem" >&2
    sed 's/^/  | /' "$out" "$err" | head -n 20 >&2
    failures=$((failures + 1))
  fi
done
echo "$checked cases, $failures failed"
[ "$failures" = 0 ]
