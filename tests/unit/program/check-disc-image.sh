#!/usr/bin/env bash
# The disc image as a drive shows it: exactly the disc's files under ISO 9660 names (8.3,
# upper case) and the same names in the Joliet tree, the volume label, an AUTORUN.INF that
# starts INSTALL.EXE and takes its icon, the programs byte for byte as built, and a
# README.TXT in code page 1252 with CRLF lines.
#   check-disc-image.sh NORVALY.ISO PRODUCT_BIN
set -euo pipefail
iso=$1 bin=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail=0
expected="AUTORUN.INF INSTALL.EXE README.TXT SETUP.EXE"

# The names of the root directory in one tree: -rockridge off and -joliet on/off select it.
names() {
  xorriso -report_about FAILURE -rockridge off -joliet "$1" -indev "$iso" -lsl / 2>/dev/null |
    sed -n "s/^-.* '\(.*\)'$/\1/p" | sort | tr '\n' ' ' | sed 's/ $//'
}
for tree in off on; do
  got=$(names $tree)
  if [ "$got" != "$expected" ]; then
    echo "names with Joliet $tree: '$got', expected '$expected'"
    fail=1
  fi
done

label=$(xorriso -report_about FAILURE -indev "$iso" -pvd_info 2>/dev/null | sed -n 's/^Volume Id *: //p')
[ "$label" = NORVALY ] || { echo "volume label '$label', expected NORVALY"; fail=1; }

xorriso -report_about FAILURE -rockridge off -osirrox on -indev "$iso" -extract / "$work/disc" \
  >/dev/null 2>&1 || { echo "cannot extract $iso"; exit 1; }
autorun=$(tr -d '\r' <"$work/disc/AUTORUN.INF")
for line in '[autorun]' 'open=INSTALL.EXE' 'icon=INSTALL.EXE,0'; do
  grep -qixF "$line" <<<"$autorun" || { echo "AUTORUN.INF lacks '$line'"; fail=1; }
done
grep -qiE '^label=.+' <<<"$autorun" || { echo "AUTORUN.INF has no label"; fail=1; }
[ "$(grep -c $'\r$' "$work/disc/AUTORUN.INF")" = "$(wc -l <"$work/disc/AUTORUN.INF")" ] ||
  { echo "AUTORUN.INF: not every line ends in CRLF"; fail=1; }

cmp -s "$work/disc/INSTALL.EXE" "$bin/app/INSTALL.EXE" || { echo "INSTALL.EXE differs from the build's"; fail=1; }
cmp -s "$work/disc/SETUP.EXE" "$bin/disc/SETUP.EXE" || { echo "SETUP.EXE differs from the build's"; fail=1; }

readme="$work/disc/README.TXT"
# Umlauts as single 1252 bytes (0xE4 for the a of "läuft"), never as UTF-8 pairs.
LC_ALL=C grep -q $'\xe4' "$readme" || { echo "README.TXT has no 1252 umlaut"; fail=1; }
if LC_ALL=C grep -q $'\xc3[\x80-\xbf]' "$readme"; then echo "README.TXT holds UTF-8"; fail=1; fi
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || { echo "README.TXT: not every line ends in CRLF"; fail=1; }

[ $fail = 0 ] && echo "disc image: $expected, label $label, AUTORUN.INF and README.TXT as they must be"
exit $fail
