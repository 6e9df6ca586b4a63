#!/usr/bin/env bash
# Builds the seal verifier page, one HTML file holding the insurer's public key and revocation
# list: SEAL_INSURER_KEY (the public key's file, one base64 line) and SEAL_REVOKED (the list's
# COSE bytes) name them; SEAL_VERIFIER_OUT is the page to write, build/seal-verifier.html unless
# given. Installs the page's npm packages from package-lock.json first when they are not those.
set -euo pipefail

for name in SEAL_INSURER_KEY SEAL_REVOKED; do
    if [[ -z ${!name:-} ]]; then
        echo "Give $name: make seal-verifier SEAL_INSURER_KEY=insurer.pub SEAL_REVOKED=revoked.cose" >&2
        exit 1
    fi
done
key=$(realpath -- "$SEAL_INSURER_KEY")
revoked=$(realpath -- "$SEAL_REVOKED")
out=${SEAL_VERIFIER_OUT:-}
[[ -n $out ]] && out=$(realpath -m -- "$out")

cd "$(dirname "$0")/.."
if [[ -z $out ]]; then
    mkdir -p build
    out=$PWD/build/seal-verifier.html
fi

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "The page is built with Node.js and npm. Run as root: apt-get install -y nodejs npm" >&2
        exit 1
    fi
    source scripts/packages.sh
    install_missing "Node.js and npm" nodejs npm
fi

cd web/seal_verifier
# npm ci empties node_modules each time; the lock file it was last run with says whether to.
if ! cmp -s package-lock.json node_modules/.installed-from-lock; then
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.installed-from-lock
fi
node build.mjs --key "$key" --revoked "$revoked" --out "$out"
