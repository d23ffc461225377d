#!/usr/bin/env bash
# Installs what is missing, builds, starts the dev stack with the demo data and runs the
# program against it; the stack is stopped when the program ends.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/demo.sh [--nova-versao [VERSAO]] [PROGRAM_ARGS...]

Builds into build/, starts the dev stack with the demo data (base port 23300) in
build/demo-stack, writes build/bin/servicos.ini pointing at it and runs build/bin/servico
(under xvfb-run when there is no display). Extra arguments go to the program.
Sign in with an operator of the list and the password senha123.

--nova-versao [VERSAO]  publishes another version of the client in polo.upgrade (default
        9.99), so that the program offers an update at start, and writes a stand-in updater
        into build/bin under the name servicos.ini gives in [APLICACAO] EXE: accepting the
        offer writes build/bin/upgrade.ini, starts the stand-in, which prints that file on
        this terminal, and closes the program.
While the program runs, the database is reachable with
  mariadb -h127.0.0.1 -P23300 -uzelmor -pzel2026 zelmor
  mariadb -h127.0.0.1 -P23300 -uservico_admin -padmin2026        (all privileges)
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUN_DIR="$ROOT/build/demo-stack"
PORT_BASE=23300
NOVA_VERSAO=

build() {
  bash "$ROOT/scripts/build.sh"
}

start_stack() {
  # Stops a demo stack left behind by an earlier run that was killed.
  bash "$ROOT/scripts/devstack.sh" stop "$RUN_DIR" >/dev/null
  trap stop_stack EXIT
  trap 'exit 130' INT TERM
  bash "$ROOT/scripts/devstack.sh" start "$RUN_DIR" --port-base "$PORT_BASE" --demo
  cp "$RUN_DIR/servicos.ini" build/bin/servicos.ini
}

# shellcheck disable=SC2317 # called by the EXIT trap
stop_stack() { bash "$ROOT/scripts/devstack.sh" stop "$RUN_DIR" || true; }

# Publishes another version of the client and puts a stand-in updater where servicos.ini
# names it, so that the start-up offers the update and the hand-over can be watched.
publish_new_version() {
  local exe updater
  [[ $NOVA_VERSAO != *[\'\"\\]* ]] || { echo "demo: a version may not contain quotes or backslashes" >&2; exit 2; }
  mariadb --no-defaults -h127.0.0.1 -P"$PORT_BASE" -uservico_admin -padmin2026 \
    -e "UPDATE polo.upgrade SET Versao = '$NOVA_VERSAO' WHERE sistema = 'DEVIDERADURAZA'"
  exe=$(sed -n 's/^EXE=//p' build/bin/servicos.ini | head -n 1 | tr -d '\r')
  [[ -n $exe && $exe != */* ]] || { echo "demo: servicos.ini names no updater file in [APLICACAO] EXE" >&2; exit 1; }
  updater="build/bin/$exe"
  cat >"$updater" <<'SCRIPT'
#!/usr/bin/env bash
# Stand-in for the external updater (demo): shows what the client handed over. The real
# updater would fetch the files listed from URL into CAMINHO and start EXE again.
dir=$(cd "$(dirname "$0")" && pwd)
{
  echo
  echo "atualizador: started from $(pwd), arguments: ${*:-(none)}"
  echo "atualizador: $dir/upgrade.ini:"
  sed 's/^/    /' "$dir/upgrade.ini" || echo "    (missing)"
}
SCRIPT
  chmod +x "$updater"
  echo "demo: published version $NOVA_VERSAO in polo.upgrade; stand-in updater: $updater"
}

run_program() {
  if ((EUID == 0)); then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  local run=()
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "demo: no display; running the program under xvfb-run"
    run=(xvfb-run -a)
  fi
  cat <<TXT
demo: sign in with one of the operators (password senha123):
        ana.lima@unidade.localhost      carlos.souza@unidade.localhost   (checked by POP3)
        beatriz.rocha@oxa.localhost     diego.martins@oxa.localhost      (checked by FTP)
      the database, while the program runs:
        mariadb -h127.0.0.1 -P$PORT_BASE -uzelmor -pzel2026 zelmor
        mariadb -h127.0.0.1 -P$PORT_BASE -uservico_admin -padmin2026
      e-mails sent by the program land in $RUN_DIR/mail
TXT
  # The program looks for its files (servicos.ini, report layouts) in its own folder.
  cd build/bin
  "${run[@]}" ./servico "$@"
}

main() {
  case ${1:-} in -h | --help) usage; exit 0 ;; esac
  if [[ ${1:-} == --nova-versao ]]; then
    shift
    NOVA_VERSAO=9.99
    if [[ ${1:-} =~ ^[^-] ]]; then NOVA_VERSAO=$1; shift; fi
  fi
  cd "$ROOT"
  build
  start_stack
  [[ -z $NOVA_VERSAO ]] || publish_new_version
  local status=0
  run_program "$@" || status=$?
  exit "$status"
}

main "$@"
