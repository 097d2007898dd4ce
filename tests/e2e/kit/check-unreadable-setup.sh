#!/usr/bin/env bash
# The names check reads what an NSIS program carries, and fails on one it cannot read: an
# image with the product's SETUP.EXE shows a name of its compressed data; the same image
# with that data damaged (its first LZMA byte changed) is refused, naming SETUP.EXE,
# whatever names are asked for.
#   check-unreadable-setup.sh CHECK_NAMES SETUP.EXE WORK
set -euo pipefail
check=$1 setup=$2 work=$3
rm -rf "$work"
mkdir -p "$work/good" "$work/bad"
cp "$setup" "$work/good/SETUP.EXE"
python3 - "$setup" "$work/bad/SETUP.EXE" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(b"\xef\xbe\xad\xdeNullsoftInst")
assert at > 0, "no NSIS header in " + sys.argv[1]
# The LZMA stream begins after the first header (24 bytes from the signature) and its five
# bytes of properties; its first byte is always 0.
data[at + 24 + 5] = 0xFF
open(sys.argv[2], "wb").write(data)
PY
fail=0
for kind in good bad; do
  xorriso -report_about FAILURE -outdev "$work/$kind.iso" -map "$work/$kind" / >/dev/null 2>&1
done
status=0
out=$(python3 "$check" "$work/good.iso" --without NoSuchName --with UNSETUP.LOG) || status=$?
if [ "$status" != 0 ] || [[ "$out" != *"SETUP.EXE (its compressed data)"* ]]; then
  echo "the intact setup: exit $status, expected 0 and UNSETUP.LOG in its compressed data:"
  echo "$out"
  fail=1
fi
status=0
out=$(python3 "$check" "$work/bad.iso" --without NoSuchName) || status=$?
if [ "$status" != 1 ] || [[ "$out" != *"SETUP.EXE holds an NSIS header whose data does not decompress"* ]]; then
  echo "the damaged setup: exit $status, expected 1 and SETUP.EXE named as unreadable:"
  echo "$out"
  fail=1
fi
exit $fail
