#!/usr/bin/env bash
# Usage: bash scripts/bootstrap.sh [--help]
#
# Installs what building, running and testing INSTALL.EXE need on Debian 12: the mingw-w64
# i686 cross compiler and the source of its runtime, NSIS for the demo setup, xorriso for
# the disc image, 7-Zip to unpack the setup, 32- and 64-bit Wine, a virtual display, CMake,
# GoogleTest's sources, ImageMagick for screenshots, the art generator's fonts, OCR for the
# generated pictures' check, and osslsigncode and openssl for signed builds.
# Only Debian's packages; quick and silent when all is there. Needs root or sudo when
# something is missing. run.sh, test.sh and bench.sh call it first.
set -euo pipefail
source "$(dirname "$0")/options.sh"
take_no_options "$@"

packages=(
  g++-mingw-w64-i686 binutils-mingw-w64-i686   # the cross compiler (win32 and posix thread models)
  gcc-12-source                                 # the compiler's runtime, rebuilt for the 486 (build-runtime.sh)
  gcc g++ patch patchutils autoconf2.69         # build-runtime.sh: the build machine's compiler, Debian's patches
  p7zip-full                                    # 7z: the files inside a setup (instruction audit, made-up disc's check)
  wine wine32:i386                              # 32-bit Wine: wine alone runs 64-bit programs only
  wine64                                        # the 64-bit prefix of the test matrix (WoW64)
  nsis nsis-doc                                 # makensis: the demo SETUP.EXE, the import check's tiny setups; its manual
  xorriso                                       # the disc image, and reading it back
  fonts-wine                                    # Wine's own fonts: MS Sans Serif, Marlett for caption buttons
  xvfb xauth x11-utils xdotool                  # virtual display for the dialogs
  imagemagick                                   # screenshots, and the reference BMP decoder in tests
  fonts-urw-base35                              # res/art/make_art.py's lettering: the files P052-Bold.otf, P052-Roman.otf
  tesseract-ocr                                 # reads what the made-up game's generated pictures say
  libxml2-utils                                 # xmllint: the check of INSTALL.EXE's manifest
  cmake make googletest                         # build, and GoogleTest's sources at /usr/src/googletest
  perl util-linux                               # run.sh: its wait for every program of a run; flock
  python3                                       # the disc's settings (disc/DiscSettings.py); res/art/make_art.py
  nsis-pluginapi                                # the plug-in interface of NSIS, for disc/asplayer/AsPlayer.dll
  osslsigncode openssl                          # the publisher's signature; the signing tests' CA and checks
  locales                                       # the locales below
)
# Wine takes the Windows language from the locale of its process: the tests of a disc of
# several languages run Wine under each of these, which must exist.
locales=(de_DE en_US)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
missing_locales=()
for name in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "$name.utf-\?8" || missing_locales+=("$name")
done
if [ ${#missing[@]} -eq 0 ] && [ $need_i386 -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "bootstrap: these Debian packages are missing and installing them needs root or sudo:" >&2
  echo "  ${missing[*]}" >&2
  [ $need_i386 -eq 1 ] && echo "  (and the i386 architecture: dpkg --add-architecture i386)" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_i386 -eq 1 ]; then
  echo "bootstrap: installing ${missing[*]}" >&2
  if [ $need_i386 -eq 1 ]; then
    "${as_root[@]}" dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq >/dev/null
  # A log of this run's own: a fixed name in /tmp could be another user's file or link.
  log=$(mktemp "${TMPDIR:-/tmp}/bootstrap-apt.XXXXXX.log")
  if ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
    echo "bootstrap: apt-get install failed; see $log" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  rm -f "$log"
fi
for name in "${missing_locales[@]}"; do
  echo "bootstrap: generating the locale $name.UTF-8" >&2
  "${as_root[@]}" localedef -i "$name" -f UTF-8 "$name.UTF-8"
done
