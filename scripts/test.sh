#!/usr/bin/env bash
# Sets up, builds and runs the whole suite. As root it also sets up the CUPS queue the
# print-spooler test prints through; otherwise that one test is skipped, and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [[ $(id -u) -eq 0 ]]; then
    source scripts/test_printer.sh
else
    echo "Not root: the print-spooler test will be skipped (adding its CUPS queue needs root)."
fi
cd build
ctest --output-on-failure -j2
