#!/usr/bin/env bash
# Benchmarks: builds; writes the monthly report to PDF for 1,000 to 50,000 rows made in memory
# (bench_relatorio, no database); starts a dev stack with the demo unit; starts the program to its
# sign-in window beside a minimal Qt window (bench_partida: time and resident memory, Linux);
# loads a large unit of centres and allocations and runs bench_autorizacao; loads 100,000 pending
# requests and runs bench_lista (figures side by side with the mariadb client); stops the stack.
# The stack listens from port 23800 on, or from BENCH_PORT_BASE.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DSERVICO_BENCH=ON >/dev/null  # kept in the cache for build.sh
bash scripts/build.sh bench_lista bench_autorizacao bench_relatorio bench_partida
status=0
# The allocator's setting the installed launcher and menu entry give the program
# (packaging/servico.sh.in).
MALLOC_MMAP_THRESHOLD_=$(sed -n 's/^set(SERVICO_LIMIAR_MMAP \([0-9]*\))$/\1/p' cmake/InstallDesktop.cmake)
export MALLOC_MMAP_THRESHOLD_

echo "monthly report written to PDF, 1,000 to 50,000 rows..."
QT_QPA_PLATFORM=offscreen build/bin/bench_relatorio || status=1
echo

run_dir="$PWD/build/bench-stack"
bash scripts/devstack.sh stop "$run_dir" >/dev/null 2>&1 || true
rm -rf "$run_dir"
bash scripts/devstack.sh start "$run_dir" --port-base "${BENCH_PORT_BASE:-23800}" --demo
trap 'bash scripts/devstack.sh stop "$run_dir"' EXIT
set -a; . "$run_dir/stack.env"; set +a

echo "start-up to the sign-in window, beside a minimal Qt Widgets window..."
build/bin/bench_partida || status=1
echo

sql() { mariadb -h"$SERVICO_DB_HOST" -P"$SERVICO_DB_PORT" -u"$SERVICO_DB_ADMIN_USER" -p"$SERVICO_DB_ADMIN_PASSWORD"; }

echo "loading 2,000 centres, 500 allocations and a paying centre with 10 receivers..."
sql < bench/data/autorizacao.sql >/dev/null
build/bin/bench_autorizacao || status=1

echo
echo "loading 100,000 pending requests..."
sql < bench/data/pendentes.sql >/dev/null
QT_QPA_PLATFORM=offscreen build/bin/bench_lista || status=1
exit "$status"
