#!/usr/bin/env bash
# Cross-builds the policy core and its tests for 64-bit Windows with Debian's MinGW-w64, in
# build-windows/, and runs them under wine in a prefix of that build's own: the figures must come
# out on Windows as they do on Linux. In CI this must run; elsewhere, without the tools and without
# root to install them, it says so and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64-posix wine64 googletest)

source scripts/packages.sh
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        install_missing "the Windows build's tools" "${packages[@]}"
    elif [[ -n "${CI:-}" ]]; then
        echo "The Windows build needs ${missing[*]}, and only root can install them." >&2
        exit 1
    else
        echo "Skipped: the Windows build of the core and its tests under wine (missing:" \
            "${missing[*]}; as root: apt-get install -y ${missing[*]})."
        exit 0
    fi
fi

build=build-windows
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DNOTARY_CORE_ONLY=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
MAKEFLAGS= cmake --build "$build" -j2 -- --no-print-directory
# Made once, before any test runs, so that no test waits for wine to set itself up.
if [[ ! -d "$build/wineprefix" ]]; then
    WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
        /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
fi
echo "The core's tests, built for Windows, under wine:"
cd "$build"
ctest --output-on-failure -j2
