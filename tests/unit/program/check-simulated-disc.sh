#!/usr/bin/env bash
# The disc on a simulated 486: copies of INSTALL.EXE and the game's stand-in, and a
# SETUP.EXE that makensis builds, as the product tree does, from a copy of its NSIS folder
# and game in which every instruction beyond the 486 begins with UD2 (simulate-486.py). Each copy must
# equal the program of the disc byte for byte: then what the end-to-end tests run is what a
# 486 runs. A copy that differs is named with the count of instructions made to fault.
#
#   bash check-simulated-disc.sh ROOT PRODUCT_BIN MAKENSIS WORK DISC_NSH PROGRAM
# (DISC_NSH: the disc's settings for makensis; PROGRAM: the game's program, the stand-in.)
set -euo pipefail
root=$1 product=$2 makensis=$3 work=$4 disc_nsh=$5 program=$6
simulate="python3 $root/tests/unit/program/simulate-486.py"
rm -rf "$work"
mkdir -p "$work"
cp -a "$product/disc/nsis-486" "$work/nsis"
# Every 32-bit program file of the folder (Include and Contrib are links to makensis's own;
# the 64-bit files run on 64-bit processors only, which all have what a 486 lacks).
mapfile -d '' nsis_files < <(find "$work/nsis/Stubs" "$work/nsis/Plugins" "$work/nsis/Bin" -type f \
                              ! -name '*amd64*' ! -path '*/amd64-*' -print0)
for file in "${nsis_files[@]}"; do
  if [ "$(head -c 2 "$file" | tr -d '\0')" = MZ ]; then
    $simulate "$file" "$file.sim" >/dev/null
    mv "$file.sim" "$file"
  fi
done
$simulate "$product/norvaly/$program" "$work/$program" >/dev/null
$simulate "$product/app/INSTALL.EXE" "$work/INSTALL.EXE" >/dev/null
# The finish page's plug-in, which the setup carries beside NSIS's own.
mkdir -p "$work/asplayer"
$simulate "$product/disc/asplayer/AsPlayer.dll" "$work/asplayer/AsPlayer.dll" >/dev/null
# The game keeps its time, which the setup stores with it.
touch -r "$product/norvaly/$program" "$work/$program"
NSISDIR="$work/nsis" "$makensis" -V2 -WX -INPUTCHARSET UTF8 -DOUTFILE="$work/SETUP.EXE" \
  -DDISC_NSH="$disc_nsh" -DGAME_EXE="$work/$program" -DASPLAYER_DIR="$work/asplayer" \
  "$root/disc/Setup.nsi" >/dev/null
failures=0
same() {   # ORIGINAL COPY NAME
  if cmp -s "$1" "$2"; then
    echo "simulated copy equals the original: $3"
  else
    echo "FAIL: the simulated copy of $3 differs from it" >&2
    failures=$((failures + 1))
  fi
}
# Each stub and plug-in of the NSIS folder: what SETUP.EXE and its uninstaller are made of.
for file in "${nsis_files[@]}"; do
  name=${file#"$work/nsis/"}
  same "$product/disc/nsis-486/$name" "$file" "nsis-486/$name"
done
same "$product/app/INSTALL.EXE" "$work/INSTALL.EXE" app/INSTALL.EXE
same "$product/norvaly/$program" "$work/$program" "norvaly/$program"
same "$product/disc/asplayer/AsPlayer.dll" "$work/asplayer/AsPlayer.dll" disc/asplayer/AsPlayer.dll
# The whole setup too, where the product tree is unsigned: a signed tree's SETUP.EXE carries
# signatures (and timestamps) that this makensis run does not make.
if grep -qx '# unsigned' "$product/signing-settings.sh"; then
  same "$product/disc/SETUP.EXE" "$work/SETUP.EXE" disc/SETUP.EXE
else
  echo "signed product tree: SETUP.EXE compared through the NSIS folder it is made from"
fi
rm -rf "$work"
[ "$failures" = 0 ]
