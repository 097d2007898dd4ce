#!/usr/bin/env bash
# toolchain/build-runtime.sh builds only from the gcc-12-source that the installed cross
# compiler was built from: with the package versions that dpkg-query reports replaced (a
# stand-in dpkg-query first on PATH), a source of another version or no source at all is
# refused before anything is built or kept, with a message that names the versions.
#
#   bash check-runtime-version.sh ROOT
set -euo pipefail
root=$1
failures=0
stand_in=$(mktemp -d)
trap 'rm -rf "$stand_in"' EXIT

# source version | compiler version | exit code | text standard error must hold
cases=(
  "12.2.0-15|12.2.0-14+deb12u1+25.2+b1|1|gcc-12-source 12.2.0-15 is not the source of the installed compiler"
  "12.2.0-14|12.2.0-14+deb12u1+25.2+b1|1|gcc-12-source 12.2.0-14 is not the source of the installed compiler"
  "|12.2.0-14+deb12u1+25.2+b1|1|gcc-12-source is not installed"
  "12.2.0-14+deb12u1||1|gcc-mingw-w64-i686-win32 (missing): refusing to build"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r source compiler expected message <<<"$entry"
  cat >"$stand_in/dpkg-query" <<STANDIN
#!/bin/sh
case "\$*" in
  *gcc-12-source*) [ -n "$source" ] && printf %s "$source" || exit 1 ;;
  *gcc-mingw-w64-i686-win32*) [ -n "$compiler" ] && printf %s "$compiler" || exit 1 ;;
esac
STANDIN
  chmod +x "$stand_in/dpkg-query"
  rm -rf "$stand_in/cache"
  status=0
  err=$(PATH="$stand_in:$PATH" RUNTIME_CACHE="$stand_in/cache" bash "$root/toolchain/build-runtime.sh" 2>&1) || status=$?
  if [ "$status" != "$expected" ] || [[ "$err" != *"$message"* ]] || [ -e "$stand_in/cache" ]; then
    echo "FAIL: source '$source', compiler '$compiler': exit code $status; $err" >&2
    failures=$((failures + 1))
  fi
done
echo "${#cases[@]} cases, $failures failed"
[ "$failures" = 0 ]
