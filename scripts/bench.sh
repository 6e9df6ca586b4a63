#!/usr/bin/env bash
# Runs every benchmark from build/bench-run and fails if any misses its bar. As root it first
# starts the tests' own PostgreSQL cluster (scripts/test_postgres.sh), which the benchmarks of the
# office register time and the office load restarts and freezes; not as root those say they are
# skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $(id -u) -eq 0 ]]; then
    # shellcheck source=scripts/test_postgres.sh
    source scripts/test_postgres.sh
fi
mkdir -p build/bench-run
cd build/bench-run
export QT_QPA_PLATFORM=offscreen
status=0
for bench in print_bench register_bench reports_bench upgrade_bench form_stock_bench \
    detection_bench print_wait_bench seal_bench office_load; do
    # 77: the office load had no PostgreSQL cluster to run on (not root), and said so.
    "../$bench" || [[ $? -eq 77 ]] || status=1
done
exit "$status"
