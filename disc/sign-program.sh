#!/usr/bin/env bash
# Signs a PE file (program or DLL) with the publisher's code-signing certificate, SHA-256
# Authenticode, as the last change to it: osslsigncode also brings the header checksum up to
# date. The build writes the signed file beside the unsigned one (OUTPUT); makensis, whose
# !finalize and !uninstfinalize hand over the file they wrote, has it signed in place
# (OUTPUT left out). SETTINGS is the file that disc/Signing.cmake writes in the build
# folder: the paths of the PKCS#12 file and of the file that holds its password, and the
# timestamp authority. The password itself is only ever read by osslsigncode from its file
# (-readpass): it stands on no command line and in no output.
#
#   bash disc/sign-program.sh SETTINGS INPUT [OUTPUT]
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: sign-program.sh SETTINGS INPUT [OUTPUT]" >&2
  exit 2
fi
settings=$1
shift
# shellcheck source=/dev/null
source "$settings"

args=(sign -pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 -n "$description")
# An RFC 3161 server, or the offline test authority of osslsigncode (its certificate chain
# and key), which answers with the current time: the signature then gives the time of the
# signing as it is. Without one, it gives the disc's release, so that two builds give the
# same bytes.
if [ -n "${timestamp_url:-}" ]; then
  args+=(-ts "$timestamp_url")
fi
if [ -n "${tsa_certs:-}" ]; then
  args+=(-TSA-certs "$tsa_certs" -TSA-key "$tsa_key")
fi
if [ -z "${timestamp_url:-}${tsa_certs:-}" ]; then
  args+=(-time "$signing_time")
fi

input=$1
output=${2:-$1}
# Written beside OUTPUT, and in its place only once signed: a failed signing leaves no file
# that the build would take as made.
signed="$output.signed"
log="$output.signing.log"
if ! "$osslsigncode" "${args[@]}" -in "$input" -out "$signed" >"$log" 2>&1; then
  echo "sign-program.sh: $input could not be signed with $pkcs12:" >&2
  sed 's/^/  /' "$log" >&2
  rm -f "$signed" "$log"
  exit 1
fi
rm -f "$log"
mv -f "$signed" "$output"
