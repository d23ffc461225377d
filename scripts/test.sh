#!/usr/bin/env bash
# Installs what is missing, builds, starts the dev stack in a fresh run directory and runs the
# tests against it; the stack is stopped when the script ends, however it ends.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/test.sh [CTEST_ARGS...]

Builds into build/, starts the dev stack (base port 23400, or SERVICO_TEST_PORT_BASE) in
build/test-stack, wiped first, exports the stack's settings (build/test-stack/stack.env) and
runs ctest. Extra arguments go to ctest, e.g. `bash scripts/test.sh -R Pop3`.
Exits with ctest's status.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUN_DIR="$ROOT/build/test-stack"
PORT_BASE=${SERVICO_TEST_PORT_BASE:-23400}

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

main() {
  case ${1:-} in -h | --help) usage; exit 0 ;; esac
  cd "$ROOT"
  build
  start_stack
  export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
  local status=0
  ctest --test-dir build --output-on-failure --no-tests=error "$@" || status=$?
  exit "$status"
}

main "$@"
