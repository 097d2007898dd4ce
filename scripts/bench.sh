#!/usr/bin/env bash
# Benchmarks INSTALL.EXE against floor.exe (the least program that shows the same dialog):
# sets up what is missing, builds the product tree, runs the driver bench.exe under Wine on
# a private virtual display and prints the results, which it also writes to
# build/bench/results.md together with the size split of both programs.
#
#   bash scripts/bench.sh [--rounds N] [--paints N] [--bmp N]
#
# The options go to the driver (defaults: 20 rounds, 1000 repaints, 200 BMP operations).
# A run of 20 rounds takes about three minutes; the figures are noisy on a busy machine.
set -euo pipefail
source "$(dirname "$0")/prepare.sh" bench
out="$root/build/bench"
driver="$product/bench/bench.exe"
objdump=i686-w64-mingw32-objdump

machine_kind() {
  local cpu os wine_version
  cpu=$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo | head -n 1)
  os=$(. /etc/os-release 2>/dev/null && echo "${NAME:-Linux} ${VERSION_ID:-}")
  wine_version=$(wine --version 2>/dev/null | sed 's/^wine-//; s/ .*//')
  echo "$(nproc) cores, ${cpu:-unknown CPU}, ${os% }, Wine ${wine_version:-unknown}"
}

# The sections of a PE file as "name size file-offset", from objdump's section table.
sections() {
  "$objdump" -h "$1" | while read -r idx name size _vma _lma offset _align; do
    [[ $idx =~ ^[0-9]+$ ]] || continue
    echo "$name $((16#$size)) $((16#$offset))"
  done
}

# Code, data and resources of a program: each section's size and the bytes it takes in the
# file (up to the next section, so with the file alignment's padding), and the bytes beyond
# the resources.
size_split() {
  local file=$1 label=$2 limit=${3:-} file_size name size offset bytes
  local -a names=() sizes=() offsets=()
  file_size=$(stat -c %s "$file")
  while read -r name size offset; do
    names+=("$name"); sizes+=("$size"); offsets+=("$offset")
  done < <(sections "$file")

  local code=0 data=0 rsrc=0 headers=$file_size data_names="" i j next
  echo "| $label: section | size (bytes) | in the file (bytes) |"
  echo "|---|---:|---:|"
  for i in "${!names[@]}"; do
    offset=${offsets[$i]}
    bytes=0
    if [ "$offset" -gt 0 ]; then
      [ "$offset" -lt "$headers" ] && headers=$offset
      next=$file_size
      for j in "${!names[@]}"; do
        if [ "${offsets[$j]}" -gt "$offset" ] && [ "${offsets[$j]}" -lt "$next" ]; then
          next=${offsets[$j]}
        fi
      done
      bytes=$((next - offset))
    fi
    echo "| ${names[$i]} | ${sizes[$i]} | $bytes |"
    case ${names[$i]} in
      .text) code=$((code + bytes)) ;;
      .rsrc) rsrc=$((rsrc + bytes)) ;;
      *) data=$((data + bytes)); data_names+="${data_names:+ }${names[$i]}" ;;
    esac
  done
  echo "| (headers) | | $headers |"
  echo "| **file** | | **$file_size** |"
  echo
  local beyond=$((file_size - rsrc))
  local verdict=""
  if [ -n "$limit" ]; then
    verdict="; target at most $limit: $([ "$beyond" -le "$limit" ] && echo met || echo "not met")"
  fi
  echo "$label in the file: code (.text) $code bytes; data ($data_names) $data bytes;" \
    "resources (.rsrc) $rsrc bytes; headers $headers bytes. Bytes beyond the resources:" \
    "$beyond ($((beyond / 1024)) KB$verdict)."
  echo
}

mkdir -p "$out"
export WINE_ENV_XVFB=1
trap wine_env_teardown EXIT
wine_env_setup "$out/state"

echo "bench: running $driver $*" >&2
(cd "$out" && wine "$driver" --out results.md --machine "$(machine_kind)" "$@" </dev/null >/dev/null)
{
  echo
  echo "Sizes (i686-w64-mingw32-objdump -h):"
  echo
  size_split "$product/app/INSTALL.EXE" INSTALL.EXE 65536
  size_split "$product/bench/floor.exe" floor.exe
} >>"$out/results.md"
cat "$out/results.md"
echo "bench: results in $out/results.md" >&2
