#!/usr/bin/env bash
# Usage: bash toolchain/build-runtime.sh [--print-dir] [--jobs N] [--help]
#
# Builds the runtime libraries the product's programs link (libgcc.a, libgcc_eh.a, libsupc++.a
# and libstdc++.a of the win32-thread-model i686-w64-mingw32 compiler) from Debian's
# gcc-12-source for the 486 (-march=i486): Debian built its own copies for the Pentium Pro,
# whose CMOVcc a 486, Pentium, K5, K6 or WinChip cannot run. The source is patched with
# Debian's own series, as Debian's mingw-w64 compiler was, so that the libraries and the
# headers the programs compile against come from one tree; GCC's own configure scripts make
# every generated header; only the installed cross compiler compiles.
#
# Nothing of the caller's environment reaches the build but PATH (the tools it finds are part
# of the key): from a shell, from prepare.sh or from CMake's first configure (which exports
# the cross compilers as CC and CXX) it gives the same bytes.
#
# Built once per machine and kept in a cache keyed to every input that changes the bytes (the
# source package and its patches, the compilers', binutils' and mingw-w64 headers' versions,
# the tools found on PATH, the flags and this script): RUNTIME_CACHE, by default
# /var/cache/norvaly-runtime when writable, else build/runtime-cache of the repository. A
# second build, a fresh clone's included, only finds it. It refuses to build from a source
# package whose version is not the one the installed compiler was built from, and keeps
# nothing when the headers it compiled against are not the installed compiler's.
#
#   --print-dir   prints the folder that holds the four libraries (building them if needed)
#   --jobs N      runs N compiler jobs at once (default: every processor); same bytes
set -euo pipefail
# The caller's compiler variables and flags (CC, CXX, CFLAGS, CPPFLAGS, LDFLAGS, MAKEFLAGS,
# CONFIG_SITE, GCC_EXEC_PREFIX, ... : autoconf, make and gcc read many) would change what is
# built: the script runs again with an environment of its own. RUNTIME_CACHE is the one
# setting it takes; PATH is kept and what it finds goes into the key.
if [ "${BUILD_RUNTIME_ENVIRONMENT:-}" != own ]; then
  exec env -i BUILD_RUNTIME_ENVIRONMENT=own PATH="$PATH" LC_ALL=C TZ=UTC0 HOME=/nonexistent \
    ${RUNTIME_CACHE:+"RUNTIME_CACHE=$RUNTIME_CACHE"} bash "$0" "$@"
fi
unset BUILD_RUNTIME_ENVIRONMENT
source "$(dirname "$0")/../scripts/options.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
answer_help "$@"
print_dir=0
jobs=$(nproc 2>/dev/null || echo 2)
while [ $# -gt 0 ]; do
  case $1 in
    --print-dir) print_dir=1 ;;
    --jobs)
      [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || refuse "--jobs takes a number of jobs"
      jobs=$2
      shift ;;
    *) refuse "unknown option: $1" ;;
  esac
  shift
done

target=i686-w64-mingw32
cc=$target-gcc-win32
cxx=$target-g++-win32
source_dir=/usr/src/gcc-12
tarball=$source_dir/gcc-12.2.0-dfsg.tar.xz
top=gcc-12.2.0
flags="-g -O2 -march=i486 -mtune=generic"
# The compiler these libraries belong to: its headers are what the programs compile against.
installed_include=/usr/lib/gcc/$target/12-win32/include
# The build machine's own compiler, named here: gcc's generators and libiberty run on Linux.
build=x86_64-linux-gnu
build_cc=$build-gcc
build_cxx=$build-g++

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

# The parts of the source that the libraries need: no front ends but C and C++, no test
# suites, no other runtimes. libstdc++'s configure wants its testsuite/Makefile.in to exist.
# A patch's changes to parts that are not unpacked are dropped (filterdiff): nothing built
# here reads them.
not_unpacked=(gcc/testsuite 'libstdc++-v3/testsuite/*/*' gcc/ada gcc/go gcc/d gcc/fortran gcc/m2
              libgo libphobos libgfortran libsanitizer libada gnattools libgomp gotools)

# Debian's patch series as its packaging chooses it (debian/rules.patch of gcc-12-source):
# the selection for Debian bookworm, evaluated by make from that file itself. Debian's
# mingw-w64 compiler is built as a native-layout build of that source (Windows is no Debian
# architecture), so the cross-build patches (cross-fixes, cross-install-location, ...) are
# not in its series: the installed unwind.h is libgcc's unwind-generic.h without
# cross-fixes' change, and its type_traits carries cuda-float128's. rules.patch also runs
# autoconf 2.69 where a patch changes configure.ac (done below for the two configure
# scripts this build runs) and writes gcc/distro-defaults.h, which only the compiler driver
# reads; no driver is built here.
patch_series() {
  make -s -C "$source_dir" -f - print derivative=Debian distrelease=bookworm PKGSOURCE=gcc-12 \
    GFDL_INVARIANT_FREE=yes with_ada=yes <<'MAKE'
include debian/rules.patch
print:
	@echo $(debian_patches) $(hardening_patches)
MAKE
}
series=$(patch_series | tr ' ' '\n' | sed '/^$/d')
[ -n "$series" ] || { echo "build-runtime: no patch series from $source_dir/debian/rules.patch" >&2; exit 1; }

# Every input that changes the bytes. The tools are the ones PATH finds.
inputs() {
  echo "flags: $flags"
  dpkg-query -W -f='${Package} ${Version}\n' gcc-12-source gcc-mingw-w64-i686-win32 \
    g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 mingw-w64-i686-dev mingw-w64-common \
    gcc-12 g++-12 binutils autoconf2.69 patch patchutils make 2>&1
  local tool
  for tool in "$cc" "$cxx" "$target-ar" "$target-ranlib" "$target-nm" "$target-as" "$target-ld" \
              "$target-strip" "$build_cc" "$build_cxx" make patch filterdiff autoconf2.69; do
    echo "$tool: $(command -v "$tool" || echo missing)"
  done
  local patch
  for patch in $series; do
    echo "patch $(sha256sum <"$source_dir/debian/patches/$patch.diff" | cut -c1-64) $patch"
  done
  cat "$0"
}
key=$(inputs | sha256sum | cut -c1-16)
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
excludes=() filters=()
for part in "${not_unpacked[@]}"; do
  excludes+=("--exclude=$top/$part")
  filters+=(-x "src/$part" -x "src/$part/*")
done
# Debian's patches name the source's files as src/...; gm2.texi comes from the Modula-2
# front end's own tarball, which is not unpacked either.
filters+=(-x src/gcc/doc/gm2.texi)
tar xJf "$tarball" "$top/" "${excludes[@]}" >"$log" 2>&1 || fail "unpacking $tarball"
mv "$top" src
src=$work/src
[ -f "$src/libstdc++-v3/testsuite/Makefile.in" ] || fail "finding libstdc++-v3/testsuite/Makefile.in"
for patch in $series; do
  filterdiff -p1 "${filters[@]}" "$source_dir/debian/patches/$patch.diff" >"$work/patch.diff"
  grep -q '^@@' "$work/patch.diff" || continue
  echo "patch: $patch" >>"$log"
  patch -p1 -s -E -f --no-backup-if-mismatch -i "$work/patch.diff" >>"$log" 2>&1 ||
    fail "Debian's patch $patch"
done
rm -f "$work/patch.diff"
for part in gcc libgcc; do
  (cd "$src/$part" && rm -f configure && AUTOM4TE=/usr/bin/autom4te2.69 autoconf2.69) >>"$log" 2>&1 ||
    fail "autoconf 2.69 in $part"
done

# gcc/configure takes the target's headers from PREFIX/TARGET/sys-include; without them it
# builds libgcc without a C library (inhibit_libc), unlike Debian's compiler.
mkdir -p "pfx/$target" obj/build-$build/libiberty obj/gcc "obj/$target/libgcc" "obj/$target/libstdc++-v3"
ln -s "/usr/$target/include" "pfx/$target/sys-include"
# libiberty for the build machine (gcc's generators link it, from the folder gcc's Makefile
# names), then gcc's configure as for Debian's win32 compiler (win32 threads, DWARF-2
# exceptions) and only the generated headers libgcc includes. Both with the build machine's
# compiler, named.
for_build=(CC="$build_cc" CXX="$build_cxx" CFLAGS=-O2 CXXFLAGS=-O2)
(cd obj/build-$build/libiberty && env "${for_build[@]}" "$src/libiberty/configure" --build=$build \
   --host=$build --target=$target && make -j"$jobs") >>"$log" 2>&1 || fail "libiberty"
(cd obj/gcc && env "${for_build[@]}" "$src/gcc/configure" --build=$build --host=$build --target=$target \
   --prefix="$work/pfx" --enable-threads=win32 --disable-sjlj-exceptions --with-dwarf2 \
   --enable-languages=c,c++ --disable-multilib --with-headers --enable-version-specific-runtime-libs \
   --with-as=/usr/bin/$target-as --with-ld=/usr/bin/$target-ld &&
   make -j"$jobs" -o xgcc -o specs tconfig.h tm.h libgcc.mvars options.h insn-constants.h) \
   >>"$log" 2>&1 || fail "gcc's configure and headers"
# No precompiled headers (nothing here uses them; the libraries are the same bytes without).
# -nostdinc++: libstdc++'s configure and build see only the C++ headers of the tree they
# build, as in GCC's own build, where no C++ headers are installed yet. Seen through the
# installed compiler's <math.h> wrapper, configure's test calls of modf and the complex
# functions are ambiguous and their features were left out of c++config.h.
tools=(CC=$cc CXX="$cxx -nostdinc++" AR=$target-ar RANLIB=$target-ranlib NM=$target-nm AS=$target-as LD=$target-ld LIPO=:
       CC_FOR_BUILD="$build_cc" CXX_FOR_BUILD="$build_cxx")
common=(--build=$build --host=$target --target=$target --prefix="$work/pfx" --with-target-subdir=$target
        --enable-threads=win32 --disable-sjlj-exceptions --disable-multilib --enable-version-specific-runtime-libs)
(cd "obj/$target/libgcc" && env "${tools[@]}" CFLAGS="$build_flags" "$src/libgcc/configure" "${common[@]}" &&
   make -j"$jobs" libgcc.a libgcc_eh.a) >>"$log" 2>&1 || fail "libgcc"
(cd "obj/$target/libstdc++-v3" && env "${tools[@]}" CFLAGS="$build_flags" CXXFLAGS="$build_flags" \
   "$src/libstdc++-v3/configure" "${common[@]}" --enable-libstdcxx-time=yes --enable-fully-dynamic-string \
   --enable-libstdcxx-filesystem-ts=yes --disable-libstdcxx-pch --enable-shared --enable-static --with-cross-host=$build &&
   make -j"$jobs" -C include && make -j"$jobs" -C libsupc++ && make -j"$jobs" -C src) \
   >>"$log" 2>&1 || fail "libstdc++"

mkdir -p "$work/lib"
# The headers these libraries were compiled against must be the installed compiler's, which
# the programs compile against: every C++ header of its include tree (the generated
# c++config.h included) and unwind.h. Kept beside the libraries as a list of checksums.
(cd "obj/$target/libstdc++-v3/include" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort |
  while read -r header; do
    # Debian's mingw-w64 package corrects a comment's spelling in this one header by a patch
    # of its own, which gcc-12-source does not ship; the parallel backend it belongs to
    # needs a library that Windows programs here do not have.
    [ "$header" != pstl/parallel_backend_tbb.h ] || continue
    [ -f "$installed_include/c++/$header" ] && echo "c++/$header"
  done; echo unwind.h) >"$work/compared-headers"
(cd "obj/$target" && while read -r header; do
   case $header in
     c++/*) built=libstdc++-v3/include/${header#c++/} ;;
     *) built=libgcc/$header ;;
   esac
   printf '%s  %s\n' "$(sha256sum <"$built" | cut -c1-64)" "$header"
 done <"$work/compared-headers") >"$work/lib/headers.sha256"
rm -f "$work/compared-headers"
if ! mismatch=$(cd "$installed_include" && sha256sum --quiet -c "$work/lib/headers.sha256" 2>&1); then
  echo "$mismatch" >>"$log"
  fail "comparing the headers with the installed compiler's ($installed_include)"
fi
cp "obj/$target/libgcc/libgcc.a" "obj/$target/libgcc/libgcc_eh.a" \
   "obj/$target/libstdc++-v3/libsupc++/.libs/libsupc++.a" "obj/$target/libstdc++-v3/src/.libs/libstdc++.a" "$work/lib/"
# No debug information: the programs are stripped anyway, and the folder stays small.
for lib in "${libs[@]}"; do
  $target-strip --strip-debug "$work/lib/$lib"
done
echo "$series" >"$work/lib/patches"
echo "$key gcc-12-source $source_version, gcc-mingw-w64-i686-win32 $compiler_version, $flags" >"$work/lib/done"
# Only the libraries are kept (the build tree is about 0.9 GB).
mkdir -p "$dir"
mv "$work/lib" "$dir/lib"
cd /
rm -rf "$work"
report
