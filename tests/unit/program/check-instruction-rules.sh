#!/usr/bin/env bash
# The rules of the instruction audit on tiny programs the compiler builds from one source
# (tiny-code/TinyCode.c): for the 486 it passes; for the Pentium Pro, with an RDTSC written
# out, or with SSE2 arithmetic it fails and names what the 486 lacks, with the processor
# that brought it. UD2, which every build holds, is no fault.
#
#   bash check-instruction-rules.sh AUDIT FOLDER   (FOLDER holds tiny-code-*.exe)
set -euo pipefail
audit=$1 folder=$2
failures=0

# program | exit code | lines the report must hold, ";" between them
cases=(
  "tiny-code-i486.exe|0|none beyond the 486"
  "tiny-code-pentiumpro.exe|1|cmovl 1 (from the Pentium Pro on);fcomip 1 (from the Pentium Pro on)"
  "tiny-code-rdtsc.exe|1|rdtsc 1 (from the Pentium on)"
  "tiny-code-sse2.exe|1|mulsd 2 (from the Pentium III or later (SSE) on)"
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
