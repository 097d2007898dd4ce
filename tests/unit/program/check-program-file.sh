#!/usr/bin/env bash
# INSTALL.EXE must be PE32 for i386, a GUI program, and import only DLLs that every Windows
# from the first Windows 95 on has, so that it runs from the disc with no other file beside it. It must be marked to run
# from the swap file from removable media and from the network (0x0400 and 0x0800 in the
# file header), so that a disc taken out while it runs cannot fault its pages in, and its
# header checksum must be right (or 0, none).
set -euo pipefail
exe=$1
headers=$(i686-w64-mingw32-objdump -p "$exe")
fail=0
grep -q "^Magic.*010b" <<<"$headers" || { echo "not PE32 (optional header magic 0x10b)"; fail=1; }
i686-w64-mingw32-objdump -f "$exe" | grep -q "architecture: i386" || { echo "not i386"; fail=1; }
grep -q "^Subsystem.*00000002" <<<"$headers" || { echo "not the GUI subsystem (2)"; fail=1; }
grep -q "^Time/Date.*Jan  1 00:00:00 1970" <<<"$headers" || { echo "link timestamp is not 0"; fail=1; }
characteristics=$((16#$(sed -n 's/^Characteristics 0x//p' <<<"$headers")))
[ $((characteristics & 0x0c00)) -eq $((0x0c00)) ] ||
  { echo "not marked to run from swap (Characteristics $(printf 0x%x "$characteristics"))"; fail=1; }
# The checksum: the file's 16-bit words but those of the field itself, summed with the
# carries folded back in, plus the file's length.
stored=$(sed -n 's/^CheckSum[[:space:]]*//p' <<<"$headers")
checksum_at=$(($(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ') + 88))
computed=$(od -An -v -t u2 "$exe" | awk -v skip=$((checksum_at / 2)) -v size="$(stat -c %s "$exe")" '
  { for (i = 1; i <= NF; i++) { if (n != skip && n != skip + 1) { s += $i; s = s % 65536 + int(s / 65536) } n++ } }
  END { printf "%08x", s + size }')
[ "$stored" = 00000000 ] || [ "$stored" = "$computed" ] ||
  { echo "header checksum $stored, but the file sums to $computed"; fail=1; }
# shell32 is not among them: loading it costs every start (it is loaded at run time, only
# for a hand-over that Windows Vista and later want elevated). No C runtime DLL either: the
# first Windows 95 releases have none (the program has its own start-up and C functions,
# afx/AfxStartup.cpp and afx/AfxRuntime.cpp).
allowed='^(KERNEL32|USER32|GDI32|ADVAPI32)\.dll$'
while read -r dll; do
  echo "imports $dll"
  grep -qiE "$allowed" <<<"$dll" || { echo "  not a system DLL"; fail=1; }
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
[ "$(grep -c 'DLL Name:' <<<"$headers")" -gt 0 ] || { echo "no import table found"; fail=1; }
exit $fail
