#!/usr/bin/env bash
# Makes a throwaway certificate authority in DIR, new at every run, so that what verifies
# against it was signed in this run: the CA (ca.pem), a code-signing certificate with its
# chain and key in signer.p12, locked with a random password in password.txt, a
# timestamp authority's chain and key (tsa-chain.pem, tsa.key) for osslsigncode's offline
# answerer, and a TLS server certificate in server.p12 (same password), which is not for
# code signing, and the code-signing certificate without its key in certificate-only.p12.
# Each is valid from five years ago to five years ahead: over the disc's release and today.
#
# With --signer, one more code-signing certificate of DIR's CA, valid from NOT_BEFORE to
# NOT_AFTER (seconds since 1970), with its chain and key in DIR/NAME.p12 (same password).
#
#   bash make-test-pki.sh DIR
#   bash make-test-pki.sh --signer DIR NAME NOT_BEFORE NOT_AFTER
set -euo pipefail

quiet() { "$@" >/dev/null 2>&1 || { echo "make-test-pki.sh: failed: $*" >&2; "$@"; exit 1; }; }
asn1_time() { date -u -d "@$1" +%Y%m%d%H%M%SZ; }
# issue NAME SUBJECT SECTION NOT_BEFORE NOT_AFTER: NAME.key and NAME.pem, issued by the CA
# with openssl ca, the one command of OpenSSL 3.0 that sets both dates.
issue() {
  quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2"
  quiet openssl ca -batch -notext -config ca.cnf -cert ca.pem -keyfile ca.key -in "$1.csr" \
    -out "$1.pem" -startdate "$(asn1_time "$4")" -enddate "$(asn1_time "$5")" \
    -extfile extensions.cnf -extensions "$3"
  rm -f "$1.csr"
}
export_p12() {  # NAME: NAME.p12 with NAME's key, its certificate and the CA
  quiet openssl pkcs12 -export -inkey "$1.key" -in "$1.pem" -certfile ca.pem \
    -passout file:password.txt -out "$1.p12"
}

if [ "${1:-}" = --signer ]; then
  cd "$2"
  issue "$3" "/CN=Throwaway Test Publisher $3" signer "$4" "$5"
  export_p12 "$3"
  exit 0
fi

dir=$1
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
now=$(date +%s)
from=$((now - 5 * 365 * 86400)) to=$((now + 5 * 365 * 86400))

# openssl ca's book-keeping.
mkdir issued
: >index.txt
echo 01 >serial
cat >ca.cnf <<'EOF'
[ca]
default_ca = throwaway
[throwaway]
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
[any_name]
commonName = supplied
EOF
cat >extensions.cnf <<'EOF'
[ca]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[tsa]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, nonRepudiation
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
EOF

quiet openssl req -new -newkey rsa:2048 -nodes -keyout ca.key -out ca.csr \
  -subj "/CN=Throwaway Test CA $RANDOM"
quiet openssl ca -batch -notext -config ca.cnf -selfsign -keyfile ca.key -in ca.csr -out ca.pem \
  -startdate "$(asn1_time $from)" -enddate "$(asn1_time $to)" \
  -extfile extensions.cnf -extensions ca
rm -f ca.csr
issue signer "/CN=Throwaway Test Publisher" signer $from $to
issue tsa "/CN=Throwaway Test Timestamps" tsa $from $to
issue server "/CN=norvaly.test" server $from $to

# The password: random, with a character that a shell would take apart if it ever stood
# unquoted on a command line.
printf '%s$x\n' "$(openssl rand -hex 12)" >password.txt
export_p12 signer
export_p12 server
quiet openssl pkcs12 -export -nokeys -in signer.pem -passout file:password.txt \
  -out certificate-only.p12
cat tsa.pem ca.pem >tsa-chain.pem
