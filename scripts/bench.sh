#!/usr/bin/env bash
# Usage: bash scripts/bench.sh [--rounds N] [--paints N] [--paint-every N] [--bmp N] [--help]
#
# Benchmarks INSTALL.EXE against floor.exe (the least program that shows the same dialog)
# and floor-icons.exe (the same, setting the dialog's icon): sets up what is missing, builds
# the product tree, runs the driver bench.exe under Wine on a private virtual display and
# prints the results, which it also writes to build/bench/results.md together with the size
# split of INSTALL.EXE and floor.exe, by section and by the link map.
#
#   --rounds N        rounds, each running every program once (default 250)
#   --paints N        repaints of each dialog in the rounds that repaint (default 1000)
#   --paint-every N   repaint in every Nth round (default 10)
#   --bmp N           BMP loads and stores (default 200)
#
# Every N is a whole number of 1 or more. A run of 250 rounds takes about nine minutes.
set -euo pipefail
source "$(dirname "$0")/options.sh"
answer_help "$@"
driver_options=()
while [ $# -gt 0 ]; do
  case $1 in
    --rounds | --paints | --paint-every | --bmp)
      if [ $# -lt 2 ] || ! [[ $2 =~ ^[1-9][0-9]*$ ]]; then
        refuse "$1 takes a whole number of 1 or more${2+, not \"$2\"}"
      fi
      driver_options+=("$1" "$2")
      shift 2
      ;;
    *) refuse "unknown option: $1" ;;
  esac
done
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
    verdict+="; relocation section $(printf '%s\n' "${names[@]}" | grep -qx .reloc && echo kept || echo MISSING)"
  fi
  echo "$label in the file: code (.text) $code bytes; data ($data_names) $data bytes;" \
    "resources (.rsrc) $rsrc bytes; headers $headers bytes. Bytes beyond the resources:" \
    "$beyond ($((beyond / 1024)) KB$verdict)."
  echo
}

# Where a program's bytes beyond the resources come from, by the link map: the bytes each
# group of input files puts into the sections that take room in the file (all but .rsrc
# and .bss), and the rest (the padding to the file alignment and the headers).
map_split() {
  local file=$1 map=$2 label=$3 beyond total=0 bytes group
  # The file minus the resource section's bytes in it (up to the next section's start).
  beyond=$(sections "$file" | awk -v size="$(stat -c %s "$file")" '
    { offset[$1] = $3; all[NR] = $3 }
    END { next_start = size; for (i in all) if (all[i] > offset[".rsrc"] && all[i] < next_start) next_start = all[i]
          print size - (next_start - offset[".rsrc"]) }')
  echo "| $label: bytes beyond the resources, by the link map | bytes |"
  echo "|---|---:|"
  while IFS=$'\t' read -r bytes group; do
    echo "| $group | $bytes |"
    total=$((total + bytes))
  done < <(awk '
    function hex(s,   i, n) {
      n = 0; s = tolower(substr(s, 3))
      for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return n
    }
    function group(f) {
      if (section == ".reloc") return "relocations (.reloc, made by the linker)"
      if (f ~ /AfxStartup\.cpp\.obj|AfxRuntime\.cpp\.obj|crt2\.o|crtbegin\.o|crtend\.o|libmingw32\.a|libmingwex\.a/) return "start-up code and C functions (AfxStartup, AfxRuntime, crtbegin, crtend)"
      if (f ~ /ltrans|\.cpp\.obj/) return "the program (after whole-program optimisation)"
      if (f ~ /libgcc_eh\.a/) return "the unwinder (libgcc_eh)"
      if (f ~ /libstdc\+\+\.a/) return "the C++ exception runtime and type information (libstdc++)"
      if (f ~ /libgcc\.a/) return "libgcc"
      return "imports (import libraries)"
    }
    function add(size, f) {
      if (section != ".rsrc" && section != ".bss" && section != "/DISCARD/") bytes[group(f)] += size
    }
    /^Linker script and memory map/ { on = 1; next }
    !on { next }
    /^[.\/]/ { section = $1; next }
    /^ [^ ]+$/ { pending = $1; next }
    pending != "" && /^ +0x[0-9a-f]+ +0x[0-9a-f]+ +[^ ]/ { add(hex($2), $3); pending = ""; next }
    /^ [^ *][^ ]* +0x[0-9a-f]+ +0x[0-9a-f]+ +[^ ]/ { add(hex($3), $4) }
    { pending = "" }
    END { for (g in bytes) printf "%d\t%s\n", bytes[g], g }' "$map" | sort -nr)
  echo "| section padding to the 512-byte file alignment, headers | $((beyond - total)) |"
  echo "| **beyond the resources** | **$beyond** |"
  echo
}

mkdir -p "$out"
export WINE_ENV_XVFB=1
trap wine_env_teardown EXIT
wine_env_setup "$out/state"

echo "bench: running $driver ${driver_options[*]}" >&2
(cd "$out" && wine "$driver" --out results.md --machine "$(machine_kind)" "${driver_options[@]}" </dev/null >/dev/null)
{
  echo
  echo "Sizes (i686-w64-mingw32-objdump -h):"
  echo
  size_split "$product/app/INSTALL.EXE" INSTALL.EXE 65536
  size_split "$product/bench/floor.exe" floor.exe
  map_split "$product/app/INSTALL.EXE" "$product/app/INSTALL.map" INSTALL.EXE
  map_split "$product/bench/floor.exe" "$product/bench/floor.map" floor.exe
} >>"$out/results.md"
cat "$out/results.md"
echo "bench: results in $out/results.md" >&2
