#!/usr/bin/env bash
# Makes the disc image from the disc folder with xorriso:
#   make-iso.sh XORRISO DISC_FOLDER IMAGE EPOCH LABEL PUBLISHER APPLICATION
# ISO 9660 level 1 (8.3 names, upper case) plus Joliet, the disc's volume label, publisher
# and application (its Add/Remove name). Every date
# in the image (volume, files, the volume's UUID) is EPOCH, in UTC: two builds give the
# same bytes. Owners and modes are fixed too, since Rock Ridge records them: a build by
# another user, or over files that kept an older mode, gives the same bytes. xorriso talks
# on stderr even when all is well; that goes only when it fails.
set -euo pipefail
xorriso=$1 disc=$2 image=$3 epoch=$4 label=$5 publisher=$6 application=$7
date=$(TZ=UTC date -d "@$epoch" +%Y%m%d%H%M%S00)
rm -f "$image"
if ! out=$(TZ=UTC SOURCE_DATE_EPOCH=$epoch "$xorriso" -as mkisofs -quiet -iso-level 1 -J \
  -V "$label" -publisher "$publisher" -A "$application" \
  --modification-date="$date" --set_all_file_dates "$date" \
  -uid 0 -gid 0 -file-mode 0444 -dir-mode 0555 \
  -o "$image" "$disc" 2>&1); then
  echo "$out" >&2
  rm -f "$image"
  exit 1
fi
