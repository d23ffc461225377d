#!/usr/bin/env bash
# Takes the pictures of the operator's manual (docs/manual/img) from the program itself, running
# over the demo data under a private X server, so that the pictures always show the windows as
# they are.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: bash scripts/screenshots.sh [--port-base P] [--display N] [--no-build]

Installs what is missing (Debian 12 packages, with xdotool and imagemagick), builds the program
into build/ (unless --no-build), starts the dev stack with the demo data on base port P (default
23760) in a temporary folder, starts Xvfb on display :N (default: the first free one) at
1366x768, runs a copy of build/bin/servico there with its own servicos.ini and settings, drives
it with xdotool through the steps the manual shows, and writes each window, cropped to it, as
docs/manual/img/NAME.png:
  entrar      the main window before signing in, e-mail and password filled in
  lista       the pending list once signed in
  autorizar   the authorisation dialog of the first request
  ajuda       the help window that F1 opens over it
  detalhes    the details dialog
  historico   the history of a request whose invoice was cancelled (the audit log's read granted)
  imprimir    the print selection
  relatorios  the reports dialog
Everything it started (program, X server, stack) is stopped when it ends, also on failure.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT="$ROOT/docs/manual/img"
PORT_BASE=23760
DISPLAY_NUM=
BUILD=1
WAIT=30 # seconds a window may take to appear

while (($# > 0)); do
  case $1 in
    --port-base) PORT_BASE=${2:?--port-base needs a port}; shift 2 ;;
    --display) DISPLAY_NUM=${2:?--display needs a number}; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/screenshots.XXXXXX")
STACK="$WORK/stack"
XVFB_PID=
PROGRAM_PID=

log() { echo "screenshots: $*"; }
fail() {
  echo "screenshots: FAILED: $*" >&2
  exit 1
}

# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
  if [[ -n $PROGRAM_PID ]] && kill -0 "$PROGRAM_PID" 2>/dev/null; then kill "$PROGRAM_PID" || true; fi
  if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" || true; fi
  if [[ -f $STACK/stack.env ]]; then bash "$ROOT/scripts/devstack.sh" stop "$STACK" >/dev/null || true; fi
  rm -rf -- "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

prepare() {
  bash "$ROOT/scripts/install-deps.sh" --imagens
  if ((BUILD)); then bash "$ROOT/scripts/build.sh" servico; fi
  [[ -x $ROOT/build/bin/servico && -f $ROOT/build/bin/manual/index.html ]] ||
    fail "build/bin/servico or build/bin/manual is missing: build first"
  bash "$ROOT/scripts/devstack.sh" start "$STACK" --port-base "$PORT_BASE" --demo
  # The read of the audit log a unit's administrator may grant (docs/deployment.md): the manual's
  # picture of the history shows its rows, as the unit that grants it sees them.
  (
    set -a
    . "$STACK/stack.env"
    mariadb -h"$SERVICO_DB_HOST" -P"$SERVICO_DB_PORT" -u"$SERVICO_DB_ADMIN_USER" -p"$SERVICO_DB_ADMIN_PASSWORD" \
      -e "GRANT SELECT ON zelmor.ps_log TO 'zelmor'@'%'; GRANT SELECT ON zelmor.ps_log_erro TO 'zelmor'@'%';"
  )
  # A copy of the program with the stack's servicos.ini: the one in build/bin stays as it is.
  mkdir -p "$WORK/bin" "$WORK/config"
  cp -a "$ROOT/build/bin/servico" "$ROOT/build/bin/servico_impressao.so" "$ROOT/build/bin/"*.rav \
    "$ROOT/build/bin/manual" "$WORK/bin/"
  if [[ -d $ROOT/build/bin/translations ]]; then cp -a "$ROOT/build/bin/translations" "$WORK/bin/"; fi
  cp "$STACK/servicos.ini" "$WORK/bin/servicos.ini"
}

start_display() {
  if [[ -z $DISPLAY_NUM ]]; then
    DISPLAY_NUM=90
    while [[ -e /tmp/.X11-unix/X$DISPLAY_NUM || -e /tmp/.X$DISPLAY_NUM-lock ]]; do ((DISPLAY_NUM++)); done
  fi
  Xvfb ":$DISPLAY_NUM" -screen 0 1366x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$DISPLAY_NUM"
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return
    sleep 0.2
  done
  fail "Xvfb did not start on $DISPLAY: $(cat "$WORK/xvfb.log")"
}

start_program() {
  if ((EUID == 0)); then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  # Its own settings (remembered places, last operator), never the user's.
  (cd "$WORK/bin" && XDG_CONFIG_HOME="$WORK/config" exec ./servico) >"$WORK/servico.log" 2>&1 &
  PROGRAM_PID=$!
}

# The id of the visible window whose title matches the regular expression, once it is there.
window() {
  local id
  for _ in $(seq $((WAIT * 5))); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended: $(tail -n 5 "$WORK/servico.log")"
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
    if [[ -n $id ]]; then
      echo "$id"
      return
    fi
    sleep 0.2
  done
  fail "no window titled /$1/ after ${WAIT}s"
}

gone() {
  for _ in $(seq $((WAIT * 5))); do
    [[ -z $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true) ]] && return
    sleep 0.2
  done
  fail "the window titled /$1/ did not close"
}

# Keys to the window (focused first: there is no window manager to do it).
keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --clearmodifiers --delay 80 "$@"
}

shoot() {
  local id=$1 name=$2
  sleep 1 # let it paint
  import -window "$id" "png:$WORK/$name.png"
  mv "$WORK/$name.png" "$OUT/$name.png"
  log "$OUT/$name.png ($(identify -format '%wx%h' "$OUT/$name.png"))"
}

MAIN='^Autorização de Prestação de Serviços'

drive() {
  local main dialog help
  main=$(window "$MAIN")
  sleep 2 # the start-up reads: version check, operators' addresses
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool type --delay 60 senha123
  shoot "$main" entrar

  keys "$main" Return
  sleep 4 # the password check and the pending list
  shoot "$main" lista

  keys "$main" Return # the focus is on the list: the first request
  dialog=$(window '^Autorização$')
  shoot "$dialog" autorizar
  keys "$dialog" F1
  help=$(window '^Ajuda - ')
  shoot "$help" ajuda
  keys "$help" Escape
  gone '^Ajuda - '
  keys "$dialog" alt+v
  gone '^Autorização$'

  keys "$main" alt+t
  dialog=$(window '^Detalhes Prestação de Serviços$')
  shoot "$dialog" detalhes
  keys "$dialog" alt+v
  gone '^Detalhes Prestação de Serviços$'

  # A request of the demo whose invoice was recorded and then cancelled: its history has rows.
  keys "$main" ctrl+f
  xdotool type --delay 60 0153
  sleep 1
  keys "$main" alt+h
  dialog=$(window '^Histórico da Autorização$')
  shoot "$dialog" historico
  keys "$dialog" alt+v
  gone '^Histórico da Autorização$'
  keys "$main" ctrl+f Escape

  keys "$main" alt+i
  dialog=$(window '^Imprimir Autorização$')
  shoot "$dialog" imprimir
  keys "$dialog" alt+v
  gone '^Imprimir Autorização$'

  keys "$main" alt+r
  dialog=$(window '^Relatórios$')
  shoot "$dialog" relatorios
  keys "$dialog" alt+v
  gone '^Relatórios$'
}

main() {
  cd "$ROOT"
  mkdir -p "$OUT"
  prepare
  start_display
  start_program
  drive
  log "done; the pictures are in $OUT"
}

main "$@"
