#!/usr/bin/env bash
# Makes a throw-away certificate authority and a server certificate for 127.0.0.1, ::1 and
# localhost, valid for ten years: <outdir>/ca.pem, ca.key, server.pem, server.key.
# The client trusts ca.pem through its test/demo setting; nothing else ever trusts it.
# A folder that holds all of them already is kept as it is (a client may trust that CA).
set -euo pipefail
out=${1:?usage: make_test_ca.sh <outdir>}
mkdir -p "$out"
cd "$out"
if [ -s ca.pem ] && [ -s server.pem ] && [ -s server.key ]; then
  echo "make_test_ca: keeping $out"
  exit 0
fi
umask 077

openssl ecparam -name prime256v1 -genkey -noout -out ca.key 2>/dev/null
openssl req -x509 -new -key ca.key -sha256 -days 3650 -subj "/O=Lumora Test/CN=Lumora Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -addext "subjectKeyIdentifier=hash" \
  -out ca.pem

openssl ecparam -name prime256v1 -genkey -noout -out server.key 2>/dev/null
openssl req -new -key server.key -subj "/O=Lumora Test/CN=localhost" -out server.csr
cat > server.ext <<'EOF'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid
EOF
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -sha256 -days 3650 \
  -extfile server.ext -out server.pem 2>/dev/null
rm -f server.csr server.ext ca.srl
chmod 644 ca.pem server.pem
echo "make_test_ca: $out/ca.pem, $out/server.pem, $out/server.key"
