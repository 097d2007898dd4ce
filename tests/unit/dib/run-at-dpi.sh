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
# The prefix as it is now. Tests running beside this one make and remove files in it
# meanwhile (in its temporary folder and elsewhere on C:): a file that goes or changes
# during the copy is none of this test's business (tar's exit code 1).
status=0
tar -C "$WINEPREFIX" --ignore-failed-read --warning=no-file-removed --warning=no-file-changed \
  -cf - . | tar -C "$copy" -xf - || status=$?
[ "$status" -le 1 ] || { echo "run-at-dpi.sh: cannot copy $WINEPREFIX" >&2; exit 1; }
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
