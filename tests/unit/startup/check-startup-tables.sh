#!/usr/bin/env bash
# The programs linked without the C runtime run only the constructor table and the exit
# functions at start-up and exit (afx/AfxStartup.cpp): their link, with
# toolchain/without-c-runtime.ld added to the product's linker script, refuses a program that
# puts a function into any other start-up table, with a message naming the table. Each case
# links one small object that puts its entry function into one table.
#
#   bash check-startup-tables.sh COMPILER LINK_SCRIPT ADDED_SCRIPT
set -euo pipefail
compiler=$1 script=$2 added=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/entry.cpp" <<'CPP'
extern "C" void entry() {}
#ifdef TABLE
__attribute__((section(TABLE), used)) void (*const g_pfnInTable)() = entry;
#endif
CPP

# section the entry is put into (none: no table) | the words the refusal must hold (none:
# the link must succeed)
cases=(
  "|"
  ".ctors|"
  '.CRT$XLB|a TLS callback (.CRT$XL) is never run'
  '.CRT$XCU|a C initialiser (.CRT$XC) is never run'
  '.CRT$XIB|a C++ initialiser (.CRT$XI) is never run'
  '.CRT$XPX|a termination function (.CRT$XP, .CRT$XT) is never run'
  '.CRT$XTZ|a termination function (.CRT$XP, .CRT$XT) is never run'
  '.dtors|a destructor table entry (.dtors) or .fini code is never run'
  '.dtors.65535|a destructor table entry (.dtors) or .fini code is never run'
  '.fini|a destructor table entry (.dtors) or .fini code is never run'
)
fail=0
for entry in "${cases[@]}"; do
  section=${entry%%|*} words=${entry#*|}
  define=()
  [ -z "$section" ] || define=("-DTABLE=\"$section\"")
  "$compiler" -c -O1 "${define[@]}" "$work/entry.cpp" -o "$work/entry.o"
  status=0
  "$compiler" -nostdlib -Wl,-e,_entry -Wl,-T,"$script" "$added" "$work/entry.o" \
    -o "$work/entry.exe" >"$work/messages" 2>&1 || status=$?
  if [ -z "$words" ]; then
    [ "$status" = 0 ] || { echo "${section:-no table}: refused:"; cat "$work/messages"; fail=1; }
  elif [ "$status" = 0 ]; then
    echo "$section: linked, not refused"; fail=1
  elif ! grep -qF "$words" "$work/messages"; then
    echo "$section: the refusal does not say \"$words\":"; cat "$work/messages"; fail=1
  else
    echo "refused as expected: $section"
  fi
done
exit $fail
