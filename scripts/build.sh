#!/usr/bin/env bash
# Builds the product tree (build/product: INSTALL.EXE, the demo programs and the demo disc)
# and, with --tests, the test tree (build/tests) on top of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$root/build/product" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/product" -j "$jobs" >/dev/null

if [ "${1:-}" = "--tests" ]; then
  cmake -S "$root/tests" -B "$root/build/tests" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw32-posix.cmake" \
    -DPRODUCT_BIN="$root/build/product" >/dev/null
  cmake --build "$root/build/tests" -j "$jobs" >/dev/null
fi
