#!/usr/bin/env bash
# Installs what is missing, builds, starts the dev stack in a fresh run directory and runs the
# tests against it; the stack is stopped when the script ends, however it ends. With --galera,
# also a three-node Galera cluster, for the tests named Galera*.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/test.sh [CTEST_ARGS...]
       bash scripts/test.sh --galera [CTEST_ARGS...]

Builds into build/, starts the dev stack (base port 23400, or SERVICO_TEST_PORT_BASE) in
build/test-stack, wiped first, exports the stack's settings (build/test-stack/stack.env) and
runs ctest, as many tests at a time as there are processors, from 2 to 4; tests that share the
stack's database or its mail folder still run one at a time. Extra arguments go to ctest after
those, e.g. `bash scripts/test.sh -R Pop3`, or `-j1` for one test at a time.
--galera (first argument) also installs galera-4 when missing, starts a three-node Galera
cluster (scripts/galera.sh; base port 23500, or SERVICO_GALERA_PORT_BASE) in
build/galera-stack, wiped first, exports its settings as well (build/galera-stack/galera.env)
and runs `ctest -R Galera` with the extra arguments. Both are stopped when the script ends.
Exits with ctest's status.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUN_DIR="$ROOT/build/test-stack"
PORT_BASE=${SERVICO_TEST_PORT_BASE:-23400}
JOBS=$(nproc)
((JOBS >= 2)) || JOBS=2
((JOBS <= 4)) || JOBS=4
GALERA_DIR="$ROOT/build/galera-stack"
GALERA_PORT_BASE=${SERVICO_GALERA_PORT_BASE:-23500}

build() {
  bash "$ROOT/scripts/build.sh"
}

start_stack() {
  # A run that was killed may have left its stack behind.
  bash "$ROOT/scripts/devstack.sh" stop "$RUN_DIR" >/dev/null
  rm -rf -- "$RUN_DIR"
  trap stop_stack EXIT
  trap 'exit 130' INT TERM
  bash "$ROOT/scripts/devstack.sh" start "$RUN_DIR" --port-base "$PORT_BASE"
  set -a
  # shellcheck source=/dev/null
  source "$RUN_DIR/stack.env"
  set +a
}

# shellcheck disable=SC2317 # called by the EXIT trap
stop_stack() { bash "$ROOT/scripts/devstack.sh" stop "$RUN_DIR" || true; }

start_galera() {
  bash "$ROOT/scripts/galera.sh" stop "$GALERA_DIR" >/dev/null
  rm -rf -- "$GALERA_DIR"
  trap 'stop_galera; stop_stack' EXIT
  bash "$ROOT/scripts/galera.sh" start "$GALERA_DIR" --port-base "$GALERA_PORT_BASE"
  set -a
  # shellcheck source=/dev/null
  source "$GALERA_DIR/galera.env"
  set +a
}

# shellcheck disable=SC2317 # called by the EXIT trap
stop_galera() { bash "$ROOT/scripts/galera.sh" stop "$GALERA_DIR" || true; }

main() {
  case ${1:-} in -h | --help) usage; exit 0 ;; esac
  local galera=0
  if [[ ${1:-} == --galera ]]; then
    galera=1
    shift
    set -- -R Galera "$@"
  fi
  cd "$ROOT"
  if ((galera)); then bash "$ROOT/scripts/install-deps.sh" --galera; fi
  build
  start_stack
  if ((galera)); then start_galera; fi
  export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
  local status=0
  ctest --test-dir build --output-on-failure --no-tests=error -j"$JOBS" "$@" || status=$?
  exit "$status"
}

main "$@"
