#!/usr/bin/env bash
# The uninstaller as the signed setup writes it on the PC: a silent install under Wine
# (the test prefix of scripts/test.sh), then UNSETUP.EXE in the game's folder verifies
# against the run's CA, timestamped; then the uninstaller removes the game again, and the
# check waits until its copy in %TEMP% has removed the folder.
#
#   bash check-installed-uninstaller.sh WORK   (the WORK of check-signed-build.sh)
set -euo pipefail
work=$1
: "${WINEPREFIX:?run the tests through scripts/test.sh}"
# No "-" in the name: the uninstaller's option parsing would take "-s..." for a switch.
folder='C:\NorvalySigned'
unix_folder="$WINEPREFIX/drive_c/NorvalySigned"
rm -rf "$unix_folder"
# Whatever happens, the prefix is left without the record and the entry.
leave_no_install() {
  if [ -e "$unix_folder" ]; then
    wine reg delete 'HKLM\SOFTWARE\Kalmora\Norvaly' /f >/dev/null 2>&1 || true
    wine reg delete 'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Norvaly' /f \
      >/dev/null 2>&1 || true
    rm -rf "$unix_folder"
  fi
}
trap leave_no_install EXIT

status=0
wine "$work/disc/SETUP.EXE" /S "/D=$folder" </dev/null >"$work/install.log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
  echo "the signed setup did not install (exit code $status; 4: a game is installed already)"
  exit 1
fi
fail=0
uninstaller="$unix_folder/UNSETUP.EXE"
if out=$(osslsigncode verify -CAfile "$work/pki/ca.pem" -TSA-CAfile "$work/pki/ca.pem" \
           -in "$uninstaller" 2>&1) &&
   grep -q '^Signature verification: ok' <<<"$out" &&
   grep -q '^Timestamp Server Signature verification: ok' <<<"$out"; then
  echo "signed, timestamped: the uninstaller the setup wrote"
else
  echo "NOT SIGNED AS IT MUST BE: the uninstaller the setup wrote"
  grep -Ei 'error|fail' <<<"$out" | head -n 8
  fail=1
fi

# Removed again, so that the prefix is as the other tests expect it.
status=0
wine "$folder\\UNSETUP.EXE" /S "-f$folder\\UNSETUP.LOG" "_?=$folder" </dev/null \
  >"$work/uninstall.log" 2>&1 || status=$?
for _ in $(seq 300); do
  [ -e "$unix_folder" ] || break
  sleep 0.1
done
if [ $status -ne 0 ] || [ -e "$unix_folder" ]; then
  echo "the uninstaller did not remove the game (exit code $status)"
  fail=1
fi
exit $fail
