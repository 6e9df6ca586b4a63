#!/usr/bin/env bash
# Sets up, builds and runs the whole suite: the program's tests on Linux, then the core's tests
# built for Windows and run under wine. As root it also sets up the CUPS queues the print-spooler
# tests print through, the database server and the Russian and Uzbek locales; otherwise the tests
# that need them are skipped, and say so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [[ $(id -u) -eq 0 ]]; then
    source scripts/test_printer.sh
    source scripts/test_postgres.sh
    source scripts/test_locales.sh
else
    echo "Not root: the print-spooler, full-disk and PostgreSQL register tests and the runs under the Russian and Uzbek locales will be skipped (adding CUPS queues, mounting a small disk, starting a database server and generating locales need root)."
fi
(cd build && ctest --output-on-failure -j2)
scripts/test_windows.sh
