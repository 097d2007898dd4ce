#!/usr/bin/env bash
# The rules of the instruction audit on tiny programs (tiny-code/): built for the 486 it
# passes, and with a CPUID that runs only after the test for it; built for the Pentium Pro,
# with an RDTSC or a bare CPUID written out, or with SSE2 arithmetic it fails and names what
# the 486 lacks, with the processor that brought it. A program with one instruction of each
# later kind has every one named, and one without its code section fails. UD2, which every build
# holds, is no fault.
#
#   bash check-instruction-rules.sh AUDIT FOLDER   (FOLDER holds tiny-code-*)
set -euo pipefail
audit=$1 folder=$2
failures=0

# program | exit code | lines the report must hold, ";" between them
cases=(
  "tiny-code-i486.exe|0|none beyond the 486"
  "tiny-code-pentiumpro.exe|1|cmovl 1 (from the Pentium Pro on);fcomip 1 (from the Pentium Pro on)"
  "tiny-code-rdtsc.exe|1|rdtsc 1 (from the Pentium on)"
  "tiny-code-sse2.exe|1|mulsd 2 (from the Pentium III or later (SSE) on)"
  "tiny-code-cpuid.exe|1|cpuid 1 (from the Pentium on)"
  "tiny-code-cpuid-tested.exe|0|none beyond the 486"
  "tiny-code-later.exe|1|19 beyond the 486;endbr32 1 (not on a 486);fisttpl 1 (not on a 486);rdtscp 1 (not on a 486);xgetbv 1 (not on a 486);xsave 1 (not on a 486);syscall 1 (not on a 486);monitor 1 (not on a 486);mwait 1 (not on a 486);rdpid 1 (not on a 486);bndmk 1 (not on a 486);bndcl 1 (not on a 486);bndmov 1 (not on a 486);vpaddd 1 (not on a 486);kmovw 1 (not on a 486);popcnt 1 (not on a 486);lzcnt 1 (not on a 486);nopl 1 (from the Pentium Pro (long NOP) on);sfence 1 (from the Pentium III or later (SSE) on);cmovne 1 (from the Pentium Pro on)"
  "tiny-code-no-code.exe|1|no instruction decoded"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r program expected lines <<<"$entry"
  status=0
  # Blanks squeezed: the report aligns its columns.
  report=$(python3 "$audit" "$folder/$program" | tr -s ' ') || status=$?
  problem=""
  [ "$status" = "$expected" ] || problem="exit code $status, not $expected"
  IFS=';' read -ra wanted <<<"$lines"
  for line in "${wanted[@]}"; do
    grep -qF -- "$line" <<<"$report" || problem="$problem; no line \"$line\""
  done
  [ "$expected" = 0 ] || ! grep -q "ud2" <<<"$report" || problem="$problem; UD2 named"
  if [ -n "$problem" ]; then
    echo "FAIL: $program: ${problem#; }" >&2
    sed 's/^/  | /' <<<"$report" >&2
    failures=$((failures + 1))
  fi
done
echo "${#cases[@]} cases, $failures failed"
[ "$failures" = 0 ]
