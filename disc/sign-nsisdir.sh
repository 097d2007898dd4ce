#!/usr/bin/env bash
# Makes TARGET, a copy of the NSIS folder SOURCE (make-nsisdir.sh's) in which every ANSI
# plug-in, the plug-ins a setup may carry, is signed (sign-program.sh); the rest is copied
# as it is (Include and Contrib stay links). makensis signs the stubs itself, as part of the
# setup and the uninstaller it writes. A failure leaves no TARGET.
#
#   bash disc/sign-nsisdir.sh SETTINGS SOURCE TARGET
set -euo pipefail
shopt -s nullglob
settings=$1 from=$2 to=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$to" "$to.new"
cp -a "$from" "$to.new"
for plugin in "$from"/Plugins/x86-ansi/*.dll; do
  if ! bash "$here/sign-program.sh" "$settings" "$plugin" "$to.new/Plugins/x86-ansi/${plugin##*/}"; then
    rm -rf "$to.new"
    exit 1
  fi
done
mv "$to.new" "$to"
