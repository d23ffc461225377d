#!/usr/bin/env bash
# The dev stack: every server the client talks to, private and on loopback, under one run
# directory. Used by scripts/test.sh and scripts/demo.sh; can be run by hand.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: scripts/devstack.sh start RUN_DIR [--port-base P] [--demo]
       scripts/devstack.sh stop RUN_DIR
       scripts/devstack.sh status RUN_DIR

start   Starts, on 127.0.0.1, from the base port P (default 23300):
          P     MariaDB (root over RUN_DIR/mysqld.sock; loaded with db/schema.sql, and with
                db/demo.sql when --demo is given; admin account servico_admin / admin2026)
          P+1   POP3 (dovecot)          users of scripts/stack/usuarios.txt
          P+2   FTP (pyftpdlib)         same users; passive ports P+10..P+20
          P+3   SMTP (aiosmtpd)         AUTH prestacao / correio26 required; each message is
                                        saved as RUN_DIR/mail/NNNNNN.eml with its envelope
                                        in NNNNNN.json
          P+4   web (printable pages)   /zelmor/prestacao/imprimir.php?id=N
        waits until each one answers, and writes RUN_DIR/stack.env (KEY=value lines) and
        RUN_DIR/servicos.ini pointing at them. Logs are in RUN_DIR/logs, process ids in
        RUN_DIR/pids. Start refuses to run while a stack of the same RUN_DIR is still running
        (stop it first); starting again after a stop begins with an empty database.
stop    Stops only the processes this script started in RUN_DIR (by the ids it recorded) and
        removes the folders it made outside RUN_DIR (the database's on /dev/shm, the POP3
        server's under /tmp).
status  Shows which of them are running.

Runs as root, as CI does, or as an ordinary user with sudo: the private dovecot must run as
root, and is started and stopped through sudo when the script is not root. RUN_DIR may be in
any folder, even one other users cannot enter. SCHEMA_SQL and DEMO_SQL may name other files to
load than db/schema.sql and db/demo.sql.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PATH=$PATH:/usr/sbin:/sbin # mariadbd and dovecot, for ordinary users too
STACK_FILES="$ROOT/scripts/stack"
PYTHON=/usr/bin/python3 # Debian's Python packages load only under this interpreter
USERS_FILE="$STACK_FILES/usuarios.txt"
SCHEMA_SQL=${SCHEMA_SQL:-"$ROOT/db/schema.sql"}
DEMO_SQL=${DEMO_SQL:-"$ROOT/db/demo.sql"}
ADMIN_USER=servico_admin
ADMIN_PASSWORD=admin2026
SMTP_USER=prestacao
SMTP_PASSWORD=correio26
WAIT_SECONDS=30
PEERS=(web smtp ftp dovecot mariadb) # stop order: the database goes last

die() {
  echo "devstack: $*" >&2
  exit 1
}

log() { echo "devstack: $*"; }

# shellcheck source=scripts/stack/common.sh
source "$STACK_FILES/common.sh"

# ---------------------------------------------------------------------------------------------
# Process bookkeeping

peer_pid() { pid_to_stop "$1"; }

# start_background NAME COMMAND...: runs COMMAND detached from our output, logs to
# RUN_DIR/logs/NAME.log and records its pid.
start_background() {
  local name=$1
  shift
  "$@" </dev/null >"$RUN_DIR/logs/$name.log" 2>&1 &
  echo "$!" >"$(pid_file "$name")"
}

# wait_until NAME CHECK...: waits until CHECK succeeds, failing early when NAME's process dies.
wait_until() {
  local name=$1 tries=$((WAIT_SECONDS * 5))
  shift
  while ((tries-- > 0)); do
    if "$@"; then return 0; fi
    peer_pid "$name" >/dev/null || fail_peer "$name" "exited while starting"
    sleep 0.2
  done
  fail_peer "$name" "did not answer within ${WAIT_SECONDS} s"
}

fail_peer() {
  local name=$1 reason=$2 file
  echo "devstack: $name $reason; last lines of its log:" >&2
  for file in "$RUN_DIR/logs/$name"*.log; do
    [[ -f $file ]] && { echo "--- $file" >&2; tail -n 25 "$file" >&2; }
  done
  exit 1 # the EXIT trap of `start` stops whatever did start
}

# signal_peer NAME SIGNAL PID: dovecot runs as root, the other peers as ourselves.
signal_peer() {
  if [[ $1 == dovecot ]]; then
    as_root kill "-$2" "$3" 2>/dev/null || true
  else
    kill "-$2" "$3" 2>/dev/null || true
  fi
}

stop_peer() {
  local name=$1 pid tries
  if pid=$(peer_pid "$name"); then
    signal_peer "$name" TERM "$pid"
    tries=100
    while running "$pid" && ((tries-- > 0)); do sleep 0.1; done
    if running "$pid"; then
      log "$name (pid $pid) ignored TERM; killing it"
      signal_peer "$name" KILL "$pid"
    fi
    log "stopped $name (pid $pid)"
  fi
  rm -f "$(pid_file "$name")"
}

stop_all() {
  local name
  for name in "${PEERS[@]}"; do stop_peer "$name"; done
  remove_outside_dirs
}

# Removes the folders a start made outside RUN_DIR, as recorded there: the database directory
# on /dev/shm and the POP3 server's folder under /tmp (which holds files of root and of the
# dovecot user, hence removed as root). Only paths of the shapes we make are touched.
remove_outside_dirs() {
  local record dir
  record=$RUN_DIR/tmpfs-datadir
  if [[ -f $record ]]; then
    dir=$(<"$record")
    case $dir in
      /dev/shm/servico-db.*) rm -rf -- "$dir" ;;
    esac
    rm -f -- "$record"
  fi
  record=$RUN_DIR/pop3-dir
  if [[ -f $record ]]; then
    dir=$(<"$record")
    if [[ $dir =~ ^/tmp/servico-pop3\.[A-Za-z0-9]+$ && -d $dir ]]; then
      as_root rm -rf -- "$dir" || log "could not remove $dir"
    fi
    rm -f -- "$record"
  fi
}

# ---------------------------------------------------------------------------------------------
# MariaDB

# shellcheck disable=SC2120 # load_schema passes arguments
sql_root() {
  mariadb --no-defaults --protocol=socket --socket="$DB_SOCKET" --user=root \
    --default-character-set=utf8mb4 "$@"
}

db_answers() {
  mariadb-admin --no-defaults --protocol=socket --socket="$DB_SOCKET" --user=root ping \
    >/dev/null 2>&1
}

make_datadir() {
  if [[ -d /dev/shm && -w /dev/shm ]]; then
    DATADIR=$(mktemp -d /dev/shm/servico-db.XXXXXX)
    echo "$DATADIR" >"$RUN_DIR/tmpfs-datadir"
  else
    DATADIR="$RUN_DIR/mariadb-data"
    mkdir -p "$DATADIR"
  fi
}

start_mariadb() {
  local as_root=()
  ((EUID == 0)) && as_root=(--user=root)
  make_datadir
  mariadb-install-db --no-defaults "${as_root[@]}" --datadir="$DATADIR" \
    --auth-root-authentication-method=normal --skip-test-db \
    >"$RUN_DIR/logs/mariadb-install.log" 2>&1 ||
    { tail -n 25 "$RUN_DIR/logs/mariadb-install.log" >&2; die "mariadb-install-db failed"; }
  start_background mariadb mariadbd --no-defaults "${as_root[@]}" \
    --datadir="$DATADIR" --bind-address=127.0.0.1 --port="$DB_PORT" --socket="$DB_SOCKET" \
    --pid-file="$RUN_DIR/mariadb/mariadbd.pid" --log-error="$RUN_DIR/logs/mariadb-server.log" \
    --tmpdir="$RUN_DIR/tmp" --skip-log-bin --innodb-flush-log-at-trx-commit=0 \
    --innodb-buffer-pool-size=256M --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci
  wait_until mariadb db_answers
  port_answers "$DB_PORT" || fail_peer mariadb "does not listen on port $DB_PORT"
}

load_database() {
  load_schema sql_root
  if ((DEMO)); then
    [[ -f $DEMO_SQL ]] || die "$DEMO_SQL is missing"
    sql_root <"$DEMO_SQL" || die "loading $DEMO_SQL failed"
  fi
}

# ---------------------------------------------------------------------------------------------
# Mail, file and web peers

# dovecot's unprivileged processes (users dovecot and dovenull) open its base and state
# directories, the users file and the mail homes. RUN_DIR may lie in a folder they cannot enter
# (a checkout under /root, a 0700 `mktemp -d` folder), so these go to a folder of their own
# under /tmp, recorded in RUN_DIR/pop3-dir and removed on stop. The configuration file and the
# log stay in RUN_DIR: only dovecot's root processes (master, config, log) open them.
start_dovecot() {
  local conf_dir="$RUN_DIR/dovecot" pop3_dir login password
  if ((EUID != 0)) && ! command -v sudo >/dev/null; then
    die "the POP3 server (dovecot) must run as root: run this as root, or install sudo"
  fi
  mkdir -p "$conf_dir"
  pop3_dir=$(mktemp -d /tmp/servico-pop3.XXXXXX)
  echo "$pop3_dir" >"$RUN_DIR/pop3-dir"
  mkdir -p "$pop3_dir/base" "$pop3_dir/state" "$pop3_dir/home"
  chmod 755 "$pop3_dir" "$pop3_dir/base" "$pop3_dir/state" "$pop3_dir/home"
  : >"$pop3_dir/users"
  while read -r login password; do
    [[ -z $login || $login == \#* ]] && continue
    echo "$login:{PLAIN}$password" >>"$pop3_dir/users"
    mkdir -p "$pop3_dir/home/$login"
    chmod 777 "$pop3_dir/home/$login"
  done <"$USERS_FILE"
  chmod 644 "$pop3_dir/users"
  sed -e "s|@POP3_DIR@|$pop3_dir|g" -e "s|@RUN_DIR@|$RUN_DIR|g" -e "s|@PORT@|$POP3_PORT|g" \
    "$STACK_FILES/dovecot.conf.in" >"$conf_dir/dovecot.conf"
  # dovecot daemonises itself; its master process records its pid in base_dir.
  as_root dovecot -c "$conf_dir/dovecot.conf" </dev/null >>"$RUN_DIR/logs/dovecot.log" 2>&1 ||
    fail_peer dovecot "refused to start"
  local tries=$((WAIT_SECONDS * 5))
  until [[ -s $pop3_dir/base/master.pid ]]; do
    ((tries-- > 0)) || fail_peer dovecot "wrote no master.pid"
    sleep 0.2
  done
  as_root cat "$pop3_dir/base/master.pid" >"$(pid_file dovecot)"
  wait_until dovecot port_answers "$POP3_PORT"
}

start_ftp() {
  mkdir -p "$RUN_DIR/ftp"
  start_background ftp "$PYTHON" "$STACK_FILES/ftp_peer.py" --port "$FTP_PORT" \
    --users "$USERS_FILE" --home-dir "$RUN_DIR/ftp" \
    --passive-ports "$((PORT_BASE + 10))-$((PORT_BASE + 20))"
  wait_until ftp port_answers "$FTP_PORT"
}

start_smtp() {
  mkdir -p "$RUN_DIR/mail"
  start_background smtp "$PYTHON" "$STACK_FILES/smtp_peer.py" --port "$SMTP_PORT" \
    --mail-dir "$RUN_DIR/mail" --user "$SMTP_USER" --password "$SMTP_PASSWORD"
  wait_until smtp port_answers "$SMTP_PORT"
}

start_web() {
  start_background web "$PYTHON" "$STACK_FILES/web_peer.py" --port "$WEB_PORT" \
    --db-socket "$DB_SOCKET"
  wait_until web port_answers "$WEB_PORT"
}

# ---------------------------------------------------------------------------------------------
# What the stack hands to its users

write_env() {
  cat >"$RUN_DIR/stack.env" <<EOF
SERVICO_STACK_DIR=$RUN_DIR
SERVICO_DB_HOST=127.0.0.1
SERVICO_DB_PORT=$DB_PORT
SERVICO_DB_SOCKET=$DB_SOCKET
SERVICO_DB_ADMIN_USER=$ADMIN_USER
SERVICO_DB_ADMIN_PASSWORD=$ADMIN_PASSWORD
SERVICO_POP3_PORT=$POP3_PORT
SERVICO_FTP_PORT=$FTP_PORT
SERVICO_SMTP_PORT=$SMTP_PORT
SERVICO_WEB_PORT=$WEB_PORT
SERVICO_MAIL_DIR=$RUN_DIR/mail
SERVICO_SCHEMA_SQL=$SCHEMA_SQL
EOF
  cat >"$RUN_DIR/servicos.ini" <<EOF
[SERVIDOR]
SERVIDOR=127.0.0.1
[APLICACAO]
EXE=atualizador
[IMPLANTACAO]
BANCO_PORTA=$DB_PORT
POP3_HOST=127.0.0.1
POP3_PORTA=$POP3_PORT
FTP_PORTA=$FTP_PORT
SMTP_HOST=127.0.0.1
SMTP_PORTA=$SMTP_PORT
SMTP_TLS=NAO
WEB_HOST=127.0.0.1:$WEB_PORT
EOF
}

# ---------------------------------------------------------------------------------------------
# Commands

check_ports_free() {
  local port
  for port in "$DB_PORT" "$POP3_PORT" "$FTP_PORT" "$SMTP_PORT" "$WEB_PORT" \
    $(seq "$((PORT_BASE + 10))" "$((PORT_BASE + 20))"); do
    if port_answers "$port"; then
      die "port $port on 127.0.0.1 is already in use (another stack? choose --port-base)"
    fi
  done
}

prepare_run_dir() {
  mkdir -p "$RUN_DIR"
  remove_outside_dirs # left by a start whose stack was never stopped
  rm -rf -- "$RUN_DIR/logs" "$RUN_DIR/pids" "$RUN_DIR/tmp" "$RUN_DIR/mariadb" \
    "$RUN_DIR/mariadb-data" "$RUN_DIR/dovecot" "$RUN_DIR/pop3" "$RUN_DIR/ftp" "$RUN_DIR/mail" \
    "$RUN_DIR/stack.env" "$RUN_DIR/servicos.ini" "$DB_SOCKET"
  mkdir -p "$RUN_DIR/logs" "$RUN_DIR/pids" "$RUN_DIR/tmp" "$RUN_DIR/mariadb"
}

on_start_exit() {
  local status=$?
  if ((status != 0)); then
    echo "devstack: start failed; stopping what was started" >&2
    stop_all >&2
  fi
}

cmd_start() {
  local name
  for name in "${PEERS[@]}"; do
    if live_pid "$name" >/dev/null; then
      die "a stack is already running in $RUN_DIR; stop it first: scripts/devstack.sh stop $RUN_DIR"
    fi
  done
  check_ports_free
  prepare_run_dir
  STARTING=1
  trap on_start_exit EXIT

  start_mariadb
  log "MariaDB answers on 127.0.0.1:$DB_PORT; loading the database"
  load_database
  start_dovecot
  start_ftp
  start_smtp
  start_web
  write_env
  trap - EXIT

  log "stack running in $RUN_DIR"
  log "  MariaDB 127.0.0.1:$DB_PORT  POP3 :$POP3_PORT  FTP :$FTP_PORT  SMTP :$SMTP_PORT  web :$WEB_PORT"
  log "  environment: $RUN_DIR/stack.env   client settings: $RUN_DIR/servicos.ini"
  log "  stop it with: bash scripts/devstack.sh stop $RUN_DIR"
}

cmd_stop() {
  [[ -d $RUN_DIR ]] || { log "nothing to stop in $RUN_DIR"; return 0; }
  stop_all
}

cmd_status() {
  local name pid
  for name in "${PEERS[@]}"; do
    if pid=$(live_pid "$name"); then
      echo "$name: running (pid $pid)"
    else
      echo "$name: stopped"
    fi
  done
}

main() {
  (($# >= 2)) || { usage >&2; exit 2; }
  local command=$1
  RUN_DIR=$(realpath -m -- "$2")
  shift 2
  PORT_BASE=23300
  DEMO=0
  while (($#)); do
    case $1 in
      --port-base) (($# >= 2)) || die "--port-base needs a number"; PORT_BASE=$2; shift 2 ;;
      --demo) DEMO=1; shift ;;
      -h | --help) usage; exit 0 ;;
      *) usage >&2; exit 2 ;;
    esac
  done
  if [[ ! $PORT_BASE =~ ^[0-9]+$ ]] || ((PORT_BASE < 1024 || PORT_BASE > 65500)); then
    die "--port-base must be a number from 1024 to 65500"
  fi
  # Unix socket paths (the database's) are limited to about 100 bytes, and the paths go
  # unquoted into stack.env and dovecot's configuration.
  ((${#RUN_DIR} <= 70)) || die "RUN_DIR is too long for Unix socket paths: $RUN_DIR"
  [[ $RUN_DIR != *[[:space:]]* ]] || die "RUN_DIR must not contain blanks: $RUN_DIR"

  DB_PORT=$PORT_BASE
  POP3_PORT=$((PORT_BASE + 1))
  FTP_PORT=$((PORT_BASE + 2))
  SMTP_PORT=$((PORT_BASE + 3))
  WEB_PORT=$((PORT_BASE + 4))
  DB_SOCKET="$RUN_DIR/mysqld.sock"

  case $command in
    start) cmd_start ;;
    stop) cmd_stop ;;
    status) cmd_status ;;
    *) usage >&2; exit 2 ;;
  esac
}

case ${1:-} in
  -h | --help | help) usage ;;
  *) main "$@" ;;
esac
