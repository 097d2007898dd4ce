#!/usr/bin/env bash
# Makes the copy of NSIS's folder (NSISDIR) that makensis builds the demo setup from, with
# every 32-bit stub, plug-in and helper program rewritten for the 486 by detour-cmov.py:
# Debian's copies are built for the Pentium Pro, and the setup, the uninstaller it writes
# and the plug-ins it unpacks run on the player's PC. What cannot be rewritten is left out,
# and named: a script that needs it then fails to build instead of crashing on the player's
# processor. A failure of the rewriting tool itself stops with exit code 1 and no folder. The 64-bit stubs and plug-ins are copied as they are (every 64-bit processor
# has CMOVcc); the scripts' headers and the user interface's files are links.
#
#   make-nsisdir.sh SOURCE_NSISDIR TARGET_NSISDIR
set -euo pipefail
shopt -s nullglob   # an empty folder of the source is an empty folder of the copy
from=$1 to=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$to" "$to.new"
mkdir -p "$to.new/Stubs" "$to.new/Bin"
for part in Include Contrib; do
  ln -s "$from/$part" "$to.new/$part"
done
# detour-cmov.py's exit code 1 says the file cannot be rewritten: it is left out. Any other
# failure is the tool's own (objdump missing, a fault in it), and stops the build.
rewrite() {   # file in the source, its folder in the copy
  local why status=0
  why=$(python3 "$here/detour-cmov.py" "$1" "$to.new/$2/$(basename "$1")" 2>&1) || status=$?
  case $status in
    0) ;;
    1) echo "make-nsisdir: left out $2/$(basename "$1"), which a 486 cannot run: ${why#*: *: }" >&2 ;;
    *) echo "make-nsisdir: detour-cmov.py failed on $1 (exit code $status):" >&2
       sed 's/^/  /' <<<"$why" >&2
       rm -rf "$to.new"
       exit 1 ;;
  esac
}
for stub in "$from"/Stubs/*; do
  case $(basename "$stub") in
    *-amd64-*) cp "$stub" "$to.new/Stubs/" ;;
    *-x86-*) rewrite "$stub" Stubs ;;
    *) cp "$stub" "$to.new/Stubs/" ;;   # data: the uninstaller's icon
  esac
done
for folder in "$from"/Plugins/*; do
  name=Plugins/$(basename "$folder")
  mkdir -p "$to.new/$name"
  for plugin in "$folder"/*; do
    case $name in
      *amd64*) cp "$plugin" "$to.new/$name/" ;;
      *) rewrite "$plugin" "$name" ;;
    esac
  done
done
for tool in "$from"/Bin/*; do
  case $(basename "$tool") in
    *amd64*) cp "$tool" "$to.new/Bin/" ;;
    *) rewrite "$tool" Bin ;;
  esac
done
mv "$to.new" "$to"
