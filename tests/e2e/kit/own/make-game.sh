#!/usr/bin/env bash
# Usage: bash tests/e2e/kit/own/make-game.sh
#
# Makes the files of the kit's own disc (disc.ini beside this script) in build/kit-own/game:
# the game's own program SOLV.EXE, cross-compiled from Game.c, and a data file in a
# subfolder. Then:  DISC_SETTINGS=tests/e2e/kit/own/disc.ini bash scripts/test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
game="$root/build/kit-own/game"
rm -rf "$game"
mkdir -p "$game/Daten"
i686-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -Os -s -mwindows \
  -o "$game/SOLV.EXE" "$here/Game.c"
printf "Die Karte von S\xF8lva's Hav.\r\n" >"$game/Daten/karte.txt"
echo "make-game: $game"
