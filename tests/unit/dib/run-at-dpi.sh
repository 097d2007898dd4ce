#!/usr/bin/env bash
# Runs a test program in a copy of the current Wine prefix whose screen has DPI logical
# pixels per inch (Wine gives every device context of a prefix that one resolution).
# Usage: run-at-dpi.sh DPI PROGRAM [ARGS...]; needs WINEPREFIX and DISPLAY of the test run.
set -euo pipefail
dpi=$1
shift
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ]; then
  echo "run-at-dpi.sh: WINEPREFIX is not set; run the tests through scripts/test.sh" >&2
  exit 2
fi
copy=$(mktemp -d "${TMPDIR:-/tmp}/dib-dpi-$dpi.XXXXXX")
cleanup() {
  WINEPREFIX=$copy wineserver -k >/dev/null 2>&1 || true
  rm -rf "$copy"
}
trap cleanup EXIT
cp -a "$WINEPREFIX/." "$copy/"
export WINEPREFIX=$copy
# No virtual desktop window of its own on the shared display.
wineserver -p </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  </dev/null >/dev/null 2>&1
wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f </dev/null >/dev/null 2>&1 || true
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1
# Wine's background processes start here, away from the caller's output pipe.
wine rundll32.exe </dev/null >/dev/null 2>&1 || true
# The program checks that it got what was asked for.
export DIB_EXPECTED_DPI=$dpi
wine "$@" </dev/null
