#!/usr/bin/env bash
# Usage: bash scripts/build.sh [--tests] [--help]
#
# Builds the product tree (build/product: INSTALL.EXE, the demo programs and the demo disc)
# and, with --tests, the test tree (build/tests) on top of it. One build at a time: a second
# build command waits here until the first has finished.
#
# DISC_SETTINGS, when set, names the settings file of the disc to build (README.md, Make a
# disc for your own game); else the Norvaly demo disc's norvaly/norvaly.ini is built. The test
# tree then expects the names of that disc's settings (E2E_NAMES_FROM_SETTINGS).
set -euo pipefail
source "$(dirname "$0")/options.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
answer_help "$@"
tests=0
for arg in "$@"; do
  case $arg in
    --tests) tests=1 ;;
    *) refuse "unknown option: $arg" ;;
  esac
done

# Two builds at once in the same folders would each rewrite the files the other is reading
# (CMake's generated files, the linker script): the second waits for the first.
mkdir -p "$root/build"
exec 9>"$root/build/build.lock"
if ! flock -n 9; then
  echo "build: waiting for another build to finish" >&2
  flock 9
fi

settings=$(realpath -m "${DISC_SETTINGS:-$root/norvaly/norvaly.ini}")
cmake -S "$root" -B "$root/build/product" -DCMAKE_TOOLCHAIN_FILE="$root/toolchain/toolchain-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDISC_SETTINGS="$settings" >/dev/null
cmake --build "$root/build/product" -j "$jobs" >/dev/null

if [ "$tests" = 1 ]; then
  from_settings=OFF
  [ "$settings" = "$root/norvaly/norvaly.ini" ] || from_settings=ON
  cmake -S "$root/tests" -B "$root/build/tests" \
    -DCMAKE_TOOLCHAIN_FILE="$root/toolchain/toolchain-mingw32-posix.cmake" \
    -DPRODUCT_BIN="$root/build/product" -DE2E_NAMES_FROM_SETTINGS=$from_settings >/dev/null
  cmake --build "$root/build/tests" -j "$jobs" >/dev/null
fi
