#!/usr/bin/env bash
# The linker script is made from the linker's own default by changes anchored on its text
# (toolchain/ProductLinkScript.cmake). A default script that one change no longer fits must stop
# the making with a message that names that change; the linker's real default must take them
# all. Each case edits the real `ld --verbose` output as a new linker might.
set -euo pipefail
maker=$1 linker=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$linker" --verbose >"$work/real.txt"

# make <default script> <output>: runs the maker as the configuration does; its messages in
# $work/messages (CMake wraps them: the checks read them with blanks and line ends as one).
make() {
  cmake -DDEFAULT_SCRIPT="$1" -DDROPPED="*crt2.o *libgcc.a:*" -DOUTPUT="$2" -P "$maker" \
    >"$work/messages" 2>&1
}

fail=0
if make "$work/real.txt" "$work/real.ld"; then
  # The changes took: our sections in, the default's own .eh_frame, .CRT and .tls out.
  for want in 'KEEP(\*(EXCLUDE_FILE(\*crtbegin.o \*crtend.o \*crt2.o \*libgcc.a:\*) .eh_frame\*))' \
              'KEEP(\*crtbegin.o(.eh_frame\*))' 'KEEP(\*crtend.o(.eh_frame\*))' '___crt_xc_start__' '___tls_start__'; do
    [ "$(grep -c "$want" "$work/real.ld")" = 1 ] || { echo "real default: not once in the script: $want"; fail=1; }
  done
  if grep -Eq '^  \.(eh_frame|CRT|tls) ' "$work/real.ld"; then
    echo "real default: a section that should have been merged is still there"; fail=1
  fi
  grep -q '=====' "$work/real.ld" && { echo "real default: the ===== lines reached the script"; fail=1; }
else
  echo "the linker's real default script was refused:"; cat "$work/messages"; fail=1
fi

# sed edit of the default | the words the message must hold
cases=(
  's/^  \.data BLOCK/  .data ALIGN/|the TLS template at the start of .data'
  '/\*(\.data_cygwin_nocopy)/d|the start-up tables at the end of .data'
  's/^\(\s*\*(SORT(\.rdata\$\*))\)/\1 \/* sorted *\//|the unwind tables in .rdata'
  '/KEEP(\*(\.eh_frame\*))/s/KEEP/KEEP /|no .eh_frame section of its own'
  's/\*(\.gnu\.lto_\*)/*(.gnu.lto_*) *(.gnu.lto_*)/|the dropped unwind tables discarded'
  's/___crt_xt_end__ = \. ;/___crt_xt_end__ = . ;\n    KEEP (*(SORT(.CRT$XD*)))/|no .CRT and .tls sections of their own'
  's/KEEP (\*(\.tls\$ZZZ))/KEEP (*(.tls$ZZZ*))/|no .CRT and .tls sections of their own'
  's/^====*$/-----/|holds no default linker script'
)
# An anchor that is there twice is as wrong as one that is gone.
cases+=('/^\s*\*(\.data_cygwin_nocopy)$/p|holds more than once')
for entry in "${cases[@]}"; do
  edit=${entry%%|*} words=${entry#*|}
  sed "$edit" "$work/real.txt" >"$work/changed.txt"
  if cmp -s "$work/real.txt" "$work/changed.txt"; then
    echo "case '$edit': the edit changed nothing (the case no longer tests anything)"; fail=1; continue
  fi
  rm -f "$work/changed.ld"
  if make "$work/changed.txt" "$work/changed.ld"; then
    echo "case '$edit': a changed default was taken"; fail=1
  elif ! tr -s ' \n' '  ' <"$work/messages" | grep -qF "$words"; then
    echo "case '$edit': the message does not say \"$words\":"; cat "$work/messages"; fail=1
  elif [ -e "$work/changed.ld" ]; then
    echo "case '$edit': a script was written all the same"; fail=1
  else
    echo "refused as expected: $words"
  fi
done
exit $fail
