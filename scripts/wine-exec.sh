#!/usr/bin/env bash
# Runs a Windows program under the Wine environment prepared by scripts/wine-env.sh
# (ctest uses this as the emulator of every test program).
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-exec.sh: WINEPREFIX is not set; run the tests through scripts/test.sh" >&2
  exit 2
fi
exec wine "$@"
