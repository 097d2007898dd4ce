#!/usr/bin/env bash
# Makes a throwaway certificate authority in DIR, new at every run, so that what verifies
# against it was signed in this run: the CA (ca.pem), a code-signing certificate with its
# chain and key in signer.p12, locked with a random password in password.txt, a
# timestamp authority's chain and key (tsa-chain.pem, tsa.key) for osslsigncode's offline
# answerer, and a TLS server certificate in server.p12 (same password), which is not for
# code signing, and the code-signing certificate without its key in certificate-only.p12.
#
#   bash make-test-pki.sh DIR
set -euo pipefail
dir=$1
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"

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

quiet() { "$@" >/dev/null 2>&1 || { echo "make-test-pki.sh: failed: $*" >&2; "$@"; exit 1; }; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
  -subj "/CN=Throwaway Test CA $RANDOM" -addext "basicConstraints=critical,CA:true" \
  -addext "keyUsage=critical,keyCertSign,cRLSign"
serial=1
issue() {  # name, subject, extension section
  quiet openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$2"
  serial=$((serial + 1))
  quiet openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -set_serial $serial -days 30 \
    -out "$1.pem" -extfile extensions.cnf -extensions "$3"
}
issue signer "/CN=Throwaway Test Publisher" signer
issue tsa "/CN=Throwaway Test Timestamps" tsa
issue server "/CN=norvaly.test" server

# The password: random, with a character that a shell would take apart if it ever stood
# unquoted on a command line.
printf '%s$x\n' "$(openssl rand -hex 12)" >password.txt
for name in signer server; do
  quiet openssl pkcs12 -export -inkey "$name.key" -in "$name.pem" -certfile ca.pem \
    -passout file:password.txt -out "$name.p12"
done
quiet openssl pkcs12 -export -nokeys -in signer.pem -passout file:password.txt \
  -out certificate-only.p12
cat tsa.pem ca.pem >tsa-chain.pem
rm -f ./*.csr
