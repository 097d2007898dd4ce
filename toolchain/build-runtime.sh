#!/usr/bin/env bash
# Usage: bash toolchain/build-runtime.sh [--print-dir] [--help]
#
# Builds the runtime libraries the product's programs link (libgcc.a, libgcc_eh.a, libsupc++.a
# and libstdc++.a of the win32-thread-model i686-w64-mingw32 compiler) from Debian's
# gcc-12-source for the 486 (-march=i486): Debian built its own copies for the Pentium Pro,
# whose CMOVcc a 486, Pentium, K5, K6 or WinChip cannot run. GCC's own configure scripts
# make every header; only the installed cross compiler compiles.
#
# Built once per machine and kept in a cache keyed to the source package's version, the
# compiler's version, the flags and this script (RUNTIME_CACHE, by default
# /var/cache/norvaly-runtime when writable, else build/runtime-cache of the repository): a
# second build, a fresh clone's included, only finds it. It refuses to build from a source
# package whose version is not the one the installed compiler was built from.
#
#   --print-dir   prints the folder that holds the four libraries (building them if needed)
set -euo pipefail
source "$(dirname "$0")/../scripts/options.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
answer_help "$@"
print_dir=0
for arg in "$@"; do
  case $arg in
    --print-dir) print_dir=1 ;;
    *) refuse "unknown option: $arg" ;;
  esac
done

target=i686-w64-mingw32
cc=$target-gcc-win32
cxx=$target-g++-win32
tarball=/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz
top=gcc-12.2.0
flags="-g -O2 -march=i486 -mtune=generic"

# Debian's mingw-w64 compiler package is versioned "<gcc-12-source's version>+<its own>"
# (its own: a number such as 25.2, perhaps with a rebuild's +bN): the runtime is only the
# one the compiler expects when both come from that one source.
source_version=$(dpkg-query -W -f='${Version}' gcc-12-source 2>/dev/null || true)
compiler_version=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-i686-win32 2>/dev/null || true)
if [ -z "$source_version" ] || [ ! -f "$tarball" ]; then
  echo "build-runtime: Debian's gcc-12-source is not installed ($tarball); scripts/bootstrap.sh installs it" >&2
  exit 1
fi
own=${compiler_version#"$source_version"}
if [ "$own" = "$compiler_version" ] || ! [[ $own =~ ^\+[0-9][0-9.]*(\+b[0-9]+)?$ ]]; then
  echo "build-runtime: gcc-12-source $source_version is not the source of the installed" \
       "compiler gcc-mingw-w64-i686-win32 ${compiler_version:-(missing)}: refusing to build" >&2
  exit 1
fi

key=$( { echo "$source_version $compiler_version $flags"; cat "$0"; } | sha256sum | cut -c1-16)
if [ -z "${RUNTIME_CACHE:-}" ]; then
  if mkdir -p /var/cache/norvaly-runtime 2>/dev/null && [ -w /var/cache/norvaly-runtime ]; then
    RUNTIME_CACHE=/var/cache/norvaly-runtime
  else
    RUNTIME_CACHE=$root/build/runtime-cache
  fi
fi
dir=$RUNTIME_CACHE/$key
libs=(libgcc.a libgcc_eh.a libsupc++.a libstdc++.a)

report() {
  [ "$print_dir" = 1 ] && echo "$dir/lib"
  exit 0
}
[ -f "$dir/lib/done" ] && report

# Two builds of one key at once: the second waits and then finds the first one's libraries.
mkdir -p "$RUNTIME_CACHE"
exec 8>"$RUNTIME_CACHE/$key.lock"
flock 8
[ -f "$dir/lib/done" ] && report

echo "build-runtime: building the 486 runtime from gcc-12-source $source_version (once per machine; about 2 minutes)" >&2
work=$dir.work
rm -rf "$work" "$dir"
mkdir -p "$work"
jobs=$(nproc 2>/dev/null || echo 2)
log=$work/build.log
fail() {
  echo "build-runtime: $1 failed; the last lines of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}
cd "$work"
# Names of source files that reach the libraries (assertions' __FILE__) without the folder
# they were built in: every machine's build gives the same bytes.
build_flags="$flags -ffile-prefix-map=$work/=/"
# The parts of the source that the libraries need: no front ends, no test suites, no other
# runtimes. libstdc++'s configure wants its testsuite/Makefile.in to exist.
tar xJf "$tarball" "$top/" --exclude="$top/gcc/testsuite" --exclude="$top/libstdc++-v3/testsuite/*/*" \
  --exclude="$top/gcc/ada" --exclude="$top/gcc/go" --exclude="$top/gcc/d" --exclude="$top/gcc/fortran" \
  --exclude="$top/gcc/m2" --exclude="$top/libgo" --exclude="$top/libphobos" --exclude="$top/libgfortran" \
  --exclude="$top/libsanitizer" --exclude="$top/libada" --exclude="$top/gnattools" \
  --exclude="$top/libgomp" --exclude="$top/gotools" >"$log" 2>&1 || fail "unpacking $tarball"
src=$work/$top
[ -f "$src/libstdc++-v3/testsuite/Makefile.in" ] || fail "finding libstdc++-v3/testsuite/Makefile.in"

# gcc/configure takes the target's headers from PREFIX/TARGET/sys-include; without them it
# builds libgcc without a C library (inhibit_libc), unlike Debian's compiler.
build=x86_64-linux-gnu
mkdir -p "pfx/$target" obj/build-$build/libiberty obj/gcc "obj/$target/libgcc" "obj/$target/libstdc++-v3"
ln -s "/usr/$target/include" "pfx/$target/sys-include"
# libiberty for the build machine (gcc's generators link it, from the folder gcc's Makefile
# names), then gcc's configure as for Debian's win32 compiler (win32 threads, DWARF-2
# exceptions) and only the generated headers libgcc includes.
(cd obj/build-$build/libiberty && "$src/libiberty/configure" --build=$build --host=$build --target=$target &&
   make -j"$jobs") >>"$log" 2>&1 || fail "libiberty"
(cd obj/gcc && "$src/gcc/configure" --build=$build --host=$build --target=$target --prefix="$work/pfx" \
   --enable-threads=win32 --disable-sjlj-exceptions --with-dwarf2 --enable-languages=c,c++ \
   --disable-multilib --with-headers --enable-version-specific-runtime-libs \
   --with-as=/usr/bin/$target-as --with-ld=/usr/bin/$target-ld &&
   make -j"$jobs" -o xgcc -o specs tconfig.h tm.h libgcc.mvars options.h insn-constants.h) \
   >>"$log" 2>&1 || fail "gcc's configure and headers"
tools=(CC=$cc CXX=$cxx AR=$target-ar RANLIB=$target-ranlib NM=$target-nm AS=$target-as LD=$target-ld LIPO=:)
common=(--build=$build --host=$target --target=$target --prefix="$work/pfx" --with-target-subdir=$target
        --enable-threads=win32 --disable-sjlj-exceptions --disable-multilib --enable-version-specific-runtime-libs)
(cd "obj/$target/libgcc" && env "${tools[@]}" CFLAGS="$build_flags" "$src/libgcc/configure" "${common[@]}" &&
   make -j"$jobs" libgcc.a libgcc_eh.a) >>"$log" 2>&1 || fail "libgcc"
(cd "obj/$target/libstdc++-v3" && env "${tools[@]}" CFLAGS="$build_flags" CXXFLAGS="$build_flags" \
   "$src/libstdc++-v3/configure" "${common[@]}" --enable-libstdcxx-time=yes --enable-fully-dynamic-string \
   --enable-libstdcxx-filesystem-ts=yes --enable-shared --enable-static --with-cross-host=$build &&
   make -j"$jobs" -C include && make -j"$jobs" -C libsupc++ && make -j"$jobs" -C src) \
   >>"$log" 2>&1 || fail "libstdc++"

mkdir -p "$work/lib"
cp "obj/$target/libgcc/libgcc.a" "obj/$target/libgcc/libgcc_eh.a" \
   "obj/$target/libstdc++-v3/libsupc++/.libs/libsupc++.a" "obj/$target/libstdc++-v3/src/.libs/libstdc++.a" "$work/lib/"
# No debug information: the programs are stripped anyway, and the folder stays small.
for lib in "${libs[@]}"; do
  $target-strip --strip-debug "$work/lib/$lib"
done
echo "gcc-12-source $source_version, gcc-mingw-w64-i686-win32 $compiler_version, $flags" >"$work/lib/done"
# Only the libraries are kept (the build tree is about 0.9 GB).
mkdir -p "$dir"
mv "$work/lib" "$dir/lib"
cd /
rm -rf "$work"
report
