#!/usr/bin/env bash
# Makes a server certificate that a client trusting <ca-dir>/ca.pem must still refuse, signed
# by that CA (<ca-dir>/ca.key): "expired" (for 127.0.0.1 and localhost, valid only in 2020)
# or "other_host" (valid now, for elsewhere.example only). Writes <outdir>/server.pem and
# <outdir>/server.key.
set -euo pipefail
ca=${1:?usage: make_bad_server_cert.sh <ca-dir> expired|other_host <outdir>}
kind=${2:?usage: make_bad_server_cert.sh <ca-dir> expired|other_host <outdir>}
out=${3:?usage: make_bad_server_cert.sh <ca-dir> expired|other_host <outdir>}
case "$kind" in
  expired)
    name=localhost; san="DNS:localhost,IP:127.0.0.1,IP:::1"
    start=20200101000000Z; end=20200201000000Z ;;
  other_host)
    name=elsewhere.example; san="DNS:elsewhere.example"
    start=$(date -u -d '-1 day' +%Y%m%d%H%M%SZ); end=$(date -u -d '+1 year' +%Y%m%d%H%M%SZ) ;;
  *) echo "make_bad_server_cert: unknown kind $kind" >&2; exit 2 ;;
esac
mkdir -p "$out"
cd "$out"
umask 077
openssl ecparam -name prime256v1 -genkey -noout -out server.key 2>/dev/null
openssl req -new -key server.key -subj "/O=Lumora Test/CN=$name" -out server.csr
# "openssl ca" is what can set a validity in the past; it wants a small database.
: > index.txt
echo 1000 > serial
cat > ca.cnf <<CNF
[ca]
default_ca = test
[test]
database = $PWD/index.txt
new_certs_dir = $PWD
serial = $PWD/serial
default_md = sha256
policy = any
[any]
organizationName = optional
commonName = supplied
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = $san
CNF
openssl ca -batch -config ca.cnf -cert "$ca/ca.pem" -keyfile "$ca/ca.key" -startdate "$start" -enddate "$end" \
  -extensions server -notext -in server.csr -out server.pem 2>/dev/null
rm -f server.csr index.txt* serial* ca.cnf ./*.pem.tmp 1000.pem
chmod 644 server.pem
