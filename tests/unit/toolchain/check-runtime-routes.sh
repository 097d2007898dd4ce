#!/usr/bin/env bash
# The 486 runtime is the same, byte for byte, whichever way a build reaches
# toolchain/build-runtime.sh, and a link never goes without it:
#   1. from a shell whose environment names other compilers and flags (CC, CXX, CFLAGS,
#      CPPFLAGS, LDFLAGS, MAKEFLAGS, CONFIG_SITE, ...), into an empty cache;
#   2. from CMake's first configure of a fresh product tree (which exports the cross
#      compilers as CC and CXX to the script), into another empty cache, as on a fresh machine;
#   3. with that cache's folder removed after the configure, the next build builds it again
#      before it links, and the program it links is the product tree's own, byte for byte.
# Each is compared with the runtime that the product tree under test links (REFERENCE).
#
#   bash check-runtime-routes.sh ROOT PRODUCT_BIN JOBS
set -euo pipefail
root=$1 product_bin=$2 jobs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
reference=$(bash "$root/toolchain/build-runtime.sh" --print-dir)
same_runtime() {
  local route=$1 dir=$2 file
  for file in libgcc.a libgcc_eh.a libsupc++.a libstdc++.a headers.sha256 patches; do
    cmp -s "$reference/$file" "$dir/$file" || fail "$route: $file differs from $reference/$file"
  done
}

half=$(( (jobs + 1) / 2 ))
env CC=/usr/bin/i686-w64-mingw32-gcc-win32 CXX=/usr/bin/i686-w64-mingw32-g++-win32 \
  CFLAGS="-O0 -march=pentiumpro" CXXFLAGS="-O0 -march=pentiumpro" CPPFLAGS=-DNOT_FOR_THE_RUNTIME \
  LDFLAGS=-Wl,--no-such-option MAKEFLAGS=-k CONFIG_SITE=/nonexistent/config.site \
  RUNTIME_CACHE="$work/shell-cache" \
  bash "$root/toolchain/build-runtime.sh" --jobs "$half" --print-dir >"$work/shell.dir" 2>"$work/shell.log" &
shell_pid=$!
# A configure of a new tree, as a fresh clone's first scripts/build.sh runs it. CMake passes its
# own job count to nothing at configure time: the script takes every processor it sees.
RUNTIME_CACHE="$work/cmake-cache" cmake -S "$root" -B "$work/tree" \
  -DCMAKE_TOOLCHAIN_FILE="$root/toolchain/toolchain-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release \
  >"$work/cmake.log" 2>&1 || { tail -n 30 "$work/cmake.log" >&2; fail "CMake's first configure"; }
wait "$shell_pid" || { tail -n 30 "$work/shell.log" >&2; fail "the shell's build"; }
[ -s "$work/shell.dir" ] && same_runtime "shell" "$(cat "$work/shell.dir")"
cmake_dir=$(ls -d "$work"/cmake-cache/*/lib 2>/dev/null || true)
if [ -n "$cmake_dir" ]; then
  same_runtime "CMake's first configure" "$cmake_dir"
  rm -rf "$(dirname "$cmake_dir")"
  # No RUNTIME_CACHE here: the tree remembers the cache it was configured with.
  if cmake --build "$work/tree" -j "$jobs" --target startup_probe >"$work/build.log" 2>&1; then
    [ -f "$cmake_dir/done" ] || fail "the build linked with the cache folder gone"
    same_runtime "the build after the cache folder was removed" "$cmake_dir"
    cmp -s "$work/tree/tests/unit/startup/probe/startup-probe.exe" \
      "$product_bin/tests/unit/startup/probe/startup-probe.exe" ||
      fail "startup-probe.exe linked after the removal differs from the product tree's"
  elif ! grep -q '486 runtime' "$work/build.log"; then
    tail -n 20 "$work/build.log" >&2
    fail "the build failed without naming the 486 runtime"
  fi
else
  fail "CMake's first configure left no runtime in its empty cache"
fi
echo "3 routes, $failures failures"
[ "$failures" = 0 ]
