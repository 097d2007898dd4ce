#!/usr/bin/env bash
# INSTALL.EXE must be PE32 for i386, a GUI program, and import only DLLs that every Windows
# has, so that it runs from the disc with no other file beside it.
set -euo pipefail
exe=$1
headers=$(i686-w64-mingw32-objdump -p "$exe")
fail=0
grep -q "^Magic.*010b" <<<"$headers" || { echo "not PE32 (optional header magic 0x10b)"; fail=1; }
i686-w64-mingw32-objdump -f "$exe" | grep -q "architecture: i386" || { echo "not i386"; fail=1; }
grep -q "^Subsystem.*00000002" <<<"$headers" || { echo "not the GUI subsystem (2)"; fail=1; }
grep -q "^Time/Date.*Jan  1 00:00:00 1970" <<<"$headers" || { echo "link timestamp is not 0"; fail=1; }
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32|msvcrt|SHELL32)\.dll$'
while read -r dll; do
  echo "imports $dll"
  grep -qiE "$allowed" <<<"$dll" || { echo "  not a system DLL"; fail=1; }
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
[ "$(grep -c 'DLL Name:' <<<"$headers")" -gt 0 ] || { echo "no import table found"; fail=1; }
exit $fail
