#!/usr/bin/env bash
# Benchmarks: builds, starts a dev stack with the demo unit plus 100,000 pending requests, runs
# bench_lista (figures side by side with the mariadb client) and stops the stack.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/build.sh bench_lista

run_dir="$PWD/build/bench-stack"
bash scripts/devstack.sh stop "$run_dir" >/dev/null 2>&1 || true
rm -rf "$run_dir"
bash scripts/devstack.sh start "$run_dir" --port-base 23800 --demo
trap 'bash scripts/devstack.sh stop "$run_dir"' EXIT
set -a; . "$run_dir/stack.env"; set +a

echo "loading 100,000 pending requests..."
mariadb -h"$SERVICO_DB_HOST" -P"$SERVICO_DB_PORT" -u"$SERVICO_DB_ADMIN_USER" -p"$SERVICO_DB_ADMIN_PASSWORD" \
  < bench/data/pendentes.sql >/dev/null

QT_QPA_PLATFORM=offscreen build/bin/bench_lista
