#!/usr/bin/env bash
# The layers include one way only, as the README draws them: afx/ <- dib/, install/ <- ui/
# <- app/ (res/ holds the resource numbers that ui/ and app/ use; an include of disc/ names
# the disc's values, DiscSettings.h, that the build makes from its settings file). Every quoted include of a
# layer's sources must name the layer itself or one below it; an include that climbs out of
# the folder ("../") or names no folder is refused as well, so a wrong way cannot hide.
set -euo pipefail
root=$1
declare -A allowed=(
  [afx]="afx"
  [dib]="afx dib"
  [install]="afx install disc"
  [ui]="afx dib install ui res disc"
  [app]="afx dib install ui app res disc"
)
fail=0
checked=0
for layer in afx dib install ui app; do
  for file in "$root/$layer"/*.h "$root/$layer"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS=: read -r number target; do
      checked=$((checked + 1))
      folder=${target%%/*}
      if [ "$folder" = "$target" ] || [ "$folder" = ".." ] || [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
        echo "$layer/${file##*/}:$number includes \"$target\": $layer/ may include only ${allowed[$layer]}"
        fail=1
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
               sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2/' || true)
  done
done
[ "$checked" -gt 0 ] || { echo "no includes found under $root"; exit 1; }
echo "$checked includes checked"
exit $fail
