#!/usr/bin/env bash
# Signs PE files (programs and DLLs) in place with the publisher's code-signing certificate,
# SHA-256 Authenticode, as the last change to each file: osslsigncode also brings the header
# checksum up to date. SETTINGS is the file that disc/Signing.cmake writes in the build
# folder: the paths of the PKCS#12 file and of the file that holds its password, and the
# timestamp authority. The password itself is only ever read by osslsigncode from its file
# (-readpass): it stands on no command line and in no output.
#
#   bash disc/sign-program.sh SETTINGS FILE...
set -euo pipefail
settings=$1
shift
# shellcheck source=/dev/null
source "$settings"

args=(sign -pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 -n "$description"
      -time "$signing_time")
# An RFC 3161 server, or the offline test authority of osslsigncode (its certificate chain
# and key), which answers with the current time.
if [ -n "${timestamp_url:-}" ]; then
  args+=(-ts "$timestamp_url")
fi
if [ -n "${tsa_certs:-}" ]; then
  args+=(-TSA-certs "$tsa_certs" -TSA-key "$tsa_key")
fi

for file; do
  signed="$file.signed"
  log="$file.signing.log"
  if ! "$osslsigncode" "${args[@]}" -in "$file" -out "$signed" >"$log" 2>&1; then
    echo "sign-program.sh: $file could not be signed with $pkcs12:" >&2
    sed 's/^/  /' "$log" >&2
    rm -f "$signed" "$log"
    exit 1
  fi
  rm -f "$log"
  mv -f "$signed" "$file"
done
