#!/usr/bin/env bash
# Marks a PE file to be run from the swap file when it lies on removable media or on the
# network (IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP 0x0400 and IMAGE_FILE_NET_RUN_FROM_SWAP 0x0800
# in the file header's Characteristics): the system then copies the whole image before it
# starts it, so a disc taken out or a share that drops while the program runs cannot leave
# pages that no longer load. The GNU linker has no option for it; the build runs this after
# each link. The header checksum, when the linker wrote one, is brought up to date (a file
# without one keeps 0). Setting the bits again changes nothing.
#
#   bash toolchain/run-from-swap.sh FILE
set -euo pipefail
file=$1
# Little-endian fields (od reads in the build machine's order, which is little-endian).
u16() { od -An -t u2 -j "$1" -N 2 "$file" | tr -d ' '; }
u32() { od -An -t u4 -j "$1" -N 4 "$file" | tr -d ' '; }
put() {  # offset, value, byte count
  local bytes="" i
  for ((i = 0; i < $3; i++)); do bytes+=$(printf '\\x%02x' $((($2 >> (8 * i)) & 0xff))); done
  printf "$bytes" | dd of="$file" bs=1 seek="$1" conv=notrunc status=none
}

pe=$(u32 60)
if [ "$(od -An -t x1 -j "$pe" -N 4 "$file" | tr -d ' ')" != 50450000 ]; then
  echo "run-from-swap.sh: $file is not a PE file" >&2
  exit 1
fi
characteristics_at=$((pe + 22))
checksum_at=$((pe + 24 + 64))  # CheckSum in the optional header
old=$(u16 "$characteristics_at")
new=$((old | 0x0400 | 0x0800))
[ "$new" -eq "$old" ] && exit 0
put "$characteristics_at" "$new" 2

# The checksum is the file's 16-bit words summed with the carries folded back in, plus the
# file's length: one word grew by new - old, so the folded sum grows by the same.
checksum=$(u32 "$checksum_at")
if [ "$checksum" -ne 0 ]; then
  sum=$((checksum - $(stat -c %s "$file") + new - old))
  sum=$(((sum & 0xffff) + (sum >> 16)))
  put "$checksum_at" $((sum + $(stat -c %s "$file"))) 4
fi
