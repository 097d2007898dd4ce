#!/usr/bin/env bash
# Makes the disc image from the disc folder with xorriso:
#   make-iso.sh XORRISO DISC_FOLDER IMAGE EPOCH LABEL VOLUME_NAME PUBLISHER ISO_PUBLISHER
#               APPLICATION ISO_APPLICATION
# ISO 9660 level 1 (8.3 names, upper case) plus Joliet. xorriso writes one text into both
# volume descriptors: Joliet's carries the names in full (VOLUME_NAME, PUBLISHER and
# APPLICATION, its Add/Remove name, in UCS-2), and ISO 9660's is then written over with
# the label and the names in ISO 9660's own characters (ISO_PUBLISHER, ISO_APPLICATION:
# "GRUENFELD", where xorriso would write "GR_NFELD"). Every date in the image (volume,
# files, the volume's UUID) is EPOCH, in UTC: two builds give the same bytes. Owners and
# modes are fixed too, since Rock Ridge records them: a build by another user, or over
# files that kept an older mode, gives the same bytes. xorriso talks on stderr even when
# all is well; that goes only when it fails.
set -euo pipefail
xorriso=$1 disc=$2 image=$3 epoch=$4 label=$5 volume=$6 publisher=$7 iso_publisher=$8
application=$9 iso_application=${10}
date=$(TZ=UTC date -d "@$epoch" +%Y%m%d%H%M%S00)
rm -f "$image"
# The names are UTF-8 whatever the build's locale: Joliet's are converted from it.
if ! out=$(TZ=UTC SOURCE_DATE_EPOCH=$epoch "$xorriso" -as mkisofs -quiet -iso-level 1 -J \
  -input-charset UTF-8 -V "$volume" -publisher "$publisher" -A "$application" \
  --modification-date="$date" --set_all_file_dates "$date" \
  -uid 0 -gid 0 -file-mode 0444 -dir-mode 0555 \
  -o "$image" "$disc" 2>&1); then
  echo "$out" >&2
  rm -f "$image"
  exit 1
fi

# The primary volume descriptor, sector 16 (2048 bytes): type 1, "CD001", then the volume
# id at byte 40 (32 bytes), the publisher at 318 and the application at 574 (128 each),
# each filled up with blanks. Nothing in the image sums these bytes.
pvd=$((16 * 2048))
if [ "$(dd if="$image" bs=1 skip=$pvd count=6 status=none | od -An -tx1 | tr -d ' \n')" != 014344303031 ]; then
  echo "make-iso.sh: $image has no primary volume descriptor in sector 16" >&2
  rm -f "$image"
  exit 1
fi
put_field() {
  printf "%-$2s" "$3" | dd of="$image" bs=1 seek=$((pvd + $1)) count="$2" conv=notrunc status=none
}
put_field 40 32 "$label"
put_field 318 128 "$iso_publisher"
put_field 574 128 "$iso_application"
