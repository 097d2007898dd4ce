#!/usr/bin/env bash
# The 486 runtime was compiled against the installed compiler's own headers, which the
# programs compile against: the checksums kept beside the libraries (headers.sha256) hold for
# the installed headers, they cover the generated c++config.h, unwind.h and type_traits, and
# the pristine source's type_traits is not the installed one (Debian's patch cuda-float128
# changes it), so a build from the unpatched source would not pass this check.
#
#   bash check-runtime-headers.sh ROOT
set -euo pipefail
root=$1
runtime=$(bash "$root/toolchain/build-runtime.sh" --print-dir)
include=/usr/lib/gcc/i686-w64-mingw32/12-win32/include
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
(cd "$include" && sha256sum --quiet -c "$runtime/headers.sha256") ||
  fail "the installed headers are not the ones the runtime in $runtime was compiled against"
for header in c++/i686-w64-mingw32/bits/c++config.h unwind.h c++/type_traits; do
  grep -q "  $header\$" "$runtime/headers.sha256" || fail "headers.sha256 does not cover $header"
done
grep -qx cuda-float128 "$runtime/patches" || fail "cuda-float128 is not in the runtime's patches"
pristine=$(tar xJOf /usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz gcc-12.2.0/libstdc++-v3/include/std/type_traits |
  sha256sum | cut -c1-64)
! grep -q "^$pristine  c++/type_traits\$" "$runtime/headers.sha256" ||
  fail "the runtime's type_traits is the unpatched source's"
echo "runtime headers: $failures failures"
[ "$failures" = 0 ]
