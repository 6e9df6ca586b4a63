#!/usr/bin/env bash
# Installs the Debian packages the build and the test suite need, then configures and builds
# in build/. As root, missing packages are installed with apt-get; otherwise the one apt-get
# line to run is printed and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config
    libgtest-dev
    qt6-base-dev libjpeg-dev libcups2-dev fonts-liberation2 poppler-utils
    dpkg-dev file libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n locales
    libapriltag-dev libopencv-imgproc-dev libpoppler-qt6-dev qt6-image-formats-plugins
    libsane-dev libsqlite3-dev libpq-dev qt6-charts-dev libqt6opengl6-dev
    libsodium-dev libcbor-dev libqrencode-dev libzxing-dev
    nodejs chromium python3-cbor2 python3-nacl python3-qrcode python3-pil
)
# The seal verifier page's npm: Debian's own, unless a Node.js of another source brought one.
if ! command -v npm >/dev/null; then
    packages+=(npm)
fi

source scripts/packages.sh
mapfile -t missing < <(missing_packages "${packages[@]}")

if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        install_missing "the build's packages" "${packages[@]}"
    else
        echo "Missing packages. Run as root:" >&2
        echo "  apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
MAKEFLAGS= cmake --build build -j2 -- --no-print-directory
