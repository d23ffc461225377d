#!/usr/bin/env bash
# A private 3-node MariaDB Galera cluster on loopback, under one run directory, loaded as the
# dev stack loads its database. Used by scripts/test.sh --galera; can be run by hand.
set -euo pipefail

usage() {
  cat <<'TXT'
Usage: scripts/galera.sh start RUN_DIR [--port-base P]
       scripts/galera.sh stop RUN_DIR
       scripts/galera.sh status RUN_DIR

start   Starts three MariaDB Galera nodes on 127.0.0.1, from the base port P (default 23500):
          P, P+1, P+2       client ports of nodes 1, 2 and 3 (root over RUN_DIR/nodeN/mysqld.sock)
          P+10..P+12        Galera replication ports of nodes 1, 2 and 3
          P+13..P+15        their incremental state transfer (IST) ports
        Node 1 is bootstrapped alone, loaded with db/schema.sql (its two application accounts,
        and the admin account servico_admin / admin2026, as the dev stack does) and stopped;
        its data directory is copied to nodes 2 and 3; then node 1 starts a new cluster and
        nodes 2 and 3 join it without a copy of the data. Start waits until the cluster has 3
        members, all Synced, and writes RUN_DIR/galera.env (KEY=value lines: SERVICO_GALERA_HOST,
        SERVICO_GALERA_PORTS=P,P+1,P+2 and, as the dev stack's stack.env names them,
        SERVICO_DB_ADMIN_USER and SERVICO_DB_ADMIN_PASSWORD). Logs are in
        RUN_DIR/logs, process ids in RUN_DIR/pids. Start refuses to run while a cluster of the
        same RUN_DIR is still running (stop it first); starting again after a stop begins with
        an empty database.
stop    Stops only the nodes this script started in RUN_DIR (by the ids it recorded), one
        after the other, and removes the data directories it made outside RUN_DIR (on /dev/shm).
status  Shows which nodes are running and, for those, their Galera state and cluster size.

Needs Debian's galera-4 (bash scripts/install-deps.sh --galera). Runs as root, as CI does, or
as an ordinary user. SCHEMA_SQL may name another file to load than db/schema.sql.
TXT
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PATH=$PATH:/usr/sbin:/sbin # mariadbd, for ordinary users too
SCHEMA_SQL=${SCHEMA_SQL:-"$ROOT/db/schema.sql"}
ADMIN_USER=servico_admin # the dev stack's admin account (scripts/devstack.sh)
ADMIN_PASSWORD=admin2026
PROVIDER=/usr/lib/galera/libgalera_smm.so
NODES=(1 2 3)
WAIT_SECONDS=90   # slow machines: the two joiners take turns with their donor
STOP_SECONDS=30   # a joining node ignores TERM until it has joined

die() {
  echo "galera: $*" >&2
  exit 1
}

log() { echo "galera: $*"; }

# ---------------------------------------------------------------------------------------------
# Ports and paths of node I

client_port() { echo $((PORT_BASE + $1 - 1)); }
gcomm_port() { echo $((PORT_BASE + 9 + $1)); }
ist_port() { echo $((PORT_BASE + 12 + $1)); }
node_dir() { echo "$RUN_DIR/node$1"; }
node_socket() { echo "$RUN_DIR/node$1/mysqld.sock"; }
node_datadir() { echo "$DATA_ROOT/node$1"; }

# ---------------------------------------------------------------------------------------------
# Process bookkeeping (scripts/stack/common.sh, shared with the dev stack; a node's name is nodeI)

# shellcheck source=scripts/stack/common.sh
source "$ROOT/scripts/stack/common.sh"

node_pid() { pid_to_stop "node$1"; }

# wait_for WHAT CHECK...: waits until CHECK succeeds, failing early when a node this start
# launched dies.
wait_for() {
  local what=$1 tries=$((WAIT_SECONDS * 5)) i
  shift
  while ((tries-- > 0)); do
    if "$@"; then return 0; fi
    for i in "${NODES[@]}"; do
      if [[ -f $(pid_file "node$i") ]] && ! node_pid "$i" >/dev/null; then
        fail_node "$i" "exited while waiting for $what"
      fi
    done
    sleep 0.2
  done
  fail_node "${NODES[*]}" "did not reach $what within ${WAIT_SECONDS} s"
}

# fail_node "I..." REASON: shows the end of the nodes' logs and fails.
fail_node() {
  local i file
  echo "galera: node(s) $1 $2; last lines of the log(s):" >&2
  for i in $1; do
    for file in "$RUN_DIR/logs/node$i"*.log; do
      [[ -f $file ]] && { echo "--- $file" >&2; tail -n 25 "$file" >&2; }
    done
  done
  exit 1 # the EXIT trap of `start` stops whatever did start
}

stop_node() {
  local i=$1 pid tries
  if pid=$(node_pid "$i"); then
    kill -TERM "$pid" 2>/dev/null || true
    tries=$((STOP_SECONDS * 10))
    while running "$pid" && ((tries-- > 0)); do sleep 0.1; done
    if running "$pid"; then
      log "node$i (pid $pid) ignored TERM for ${STOP_SECONDS} s; killing it"
      kill -KILL "$pid" 2>/dev/null || true
      while running "$pid"; do sleep 0.1; done
    fi
    log "stopped node$i (pid $pid)"
  fi
  rm -f "$(pid_file "node$i")"
}

# Nodes leave one at a time, the last started first: a cluster that loses all its members at
# once may take each one's departure for a network split.
stop_all() {
  local i
  for i in 3 2 1; do stop_node "$i"; done
  remove_outside_dirs
}

# Removes the folder on /dev/shm holding the nodes' data directories, as recorded in RUN_DIR.
# Only a path of the shape we make is touched.
remove_outside_dirs() {
  local record=$RUN_DIR/tmpfs-datadir dir
  [[ -f $record ]] || return 0
  dir=$(<"$record")
  case $dir in
    /dev/shm/servico-galera.*) rm -rf -- "$dir" ;;
  esac
  rm -f -- "$record"
}

# ---------------------------------------------------------------------------------------------
# Nodes

sql_node() {
  local i=$1
  shift
  mariadb --no-defaults --protocol=socket --socket="$(node_socket "$i")" --user=root \
    --connect-timeout=5 --default-character-set=utf8mb4 "$@"
}

# The value of a global status variable of node I (empty when the node does not answer).
node_status() {
  sql_node "$1" -N -B -e "SHOW GLOBAL STATUS LIKE '$2'" 2>/dev/null | cut -f2
}

node_synced() {
  [[ $(node_status "$1" wsrep_local_state_comment) == Synced ]] &&
    [[ $(node_status "$1" wsrep_ready) == ON ]]
}

# True when every node is Synced and counts the three of them.
cluster_synced() {
  local i
  for i in "${NODES[@]}"; do
    node_synced "$i" && [[ $(node_status "$i" wsrep_cluster_size) == "${#NODES[@]}" ]] ||
      return 1
  done
}

make_datadirs() {
  if [[ -d /dev/shm && -w /dev/shm ]]; then
    DATA_ROOT=$(mktemp -d /dev/shm/servico-galera.XXXXXX)
    echo "$DATA_ROOT" >"$RUN_DIR/tmpfs-datadir"
  else
    DATA_ROOT="$RUN_DIR/data"
  fi
  local i
  for i in "${NODES[@]}"; do mkdir -p "$(node_datadir "$i")"; done
}

# start_node I [MARIADBD_OPTIONS...]: starts node I in the background and records its pid.
#
# A node joining a running cluster always goes through the server's state transfer script, even
# when all it lacks are the cluster's own membership changes (Galera 4 numbers them in the same
# sequence as transactions, so a node that starts from node 1's data is a few behind): the
# changes themselves come by IST, and the script only hands over the position. rsync's script
# fails as root here (its daemon runs as nobody, who cannot enter the data directory);
# mysqldump's hands the position over with one statement on the joiner's client port, through
# the admin account.
start_node() {
  local i=$1 cluster="" j
  shift
  for j in "${NODES[@]}"; do cluster+="${cluster:+,}127.0.0.1:$(gcomm_port "$j")"; done
  mariadbd --no-defaults "${AS_ROOT[@]}" \
    --datadir="$(node_datadir "$i")" --bind-address=127.0.0.1 --port="$(client_port "$i")" \
    --socket="$(node_socket "$i")" --pid-file="$(node_dir "$i")/mariadbd.pid" \
    --log-error="$RUN_DIR/logs/node$i-server.log" --tmpdir="$RUN_DIR/tmp" \
    --skip-log-bin --innodb-flush-log-at-trx-commit=0 --innodb-buffer-pool-size=128M \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --wsrep-on=ON --wsrep-provider="$PROVIDER" --binlog-format=ROW \
    --innodb-autoinc-lock-mode=2 --wsrep-cluster-name=servico-galera --wsrep-node-name="node$i" \
    --wsrep-cluster-address="gcomm://$cluster" \
    --wsrep-node-address="127.0.0.1:$(gcomm_port "$i")" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(gcomm_port "$i");ist.recv_addr=127.0.0.1:$(ist_port "$i");gcache.size=32M" \
    --wsrep-sst-method=mysqldump --wsrep-sst-auth="$ADMIN_USER:$ADMIN_PASSWORD" \
    --wsrep-sst-receive-address="127.0.0.1:$(client_port "$i")" \
    "$@" </dev/null >>"$RUN_DIR/logs/node$i.log" 2>&1 &
  echo "$!" >"$(pid_file "node$i")"
}

# The database, loaded as the dev stack loads its own (scripts/stack/common.sh).
sql_node1() { sql_node 1 "$@"; }
load_database() { load_schema sql_node1; }

# Node 1 alone: a new cluster, loaded, then stopped cleanly, which leaves in its grastate.dat
# the cluster's id and the position of its last transaction.
bootstrap_node1() {
  local datadir grastate
  datadir=$(node_datadir 1)
  mariadb-install-db --no-defaults "${AS_ROOT[@]}" --datadir="$datadir" \
    --auth-root-authentication-method=normal --skip-test-db \
    >"$RUN_DIR/logs/install.log" 2>&1 ||
    { tail -n 25 "$RUN_DIR/logs/install.log" >&2; die "mariadb-install-db failed"; }
  start_node 1 --wsrep-new-cluster
  wait_for "Synced (node1 alone)" node_synced 1
  log "node1 answers on 127.0.0.1:$(client_port 1); loading the database"
  load_database
  stop_node 1
  grastate=$datadir/grastate.dat
  [[ -f $grastate ]] || die "node1 wrote no $grastate"
  if grep -q '^seqno: *-1' "$grastate"; then
    die "node1 did not record its last transaction in $grastate (unclean stop?)"
  fi
}

# Nodes 2 and 3 start from node 1's data: same cluster id and position, so they join without a
# copy of the data (see start_node). Galera keeps a node's own identity in
# gvwstate.dat, which a clean stop removes; the copies must not carry one.
copy_datadirs() {
  local i
  sed -i 's/^safe_to_bootstrap:.*/safe_to_bootstrap: 1/' "$(node_datadir 1)/grastate.dat"
  for i in "${NODES[@]:1}"; do
    cp -a -- "$(node_datadir 1)/." "$(node_datadir "$i")/"
    rm -f -- "$(node_datadir "$i")/gvwstate.dat"
  done
}

start_cluster() {
  local i
  start_node 1 --wsrep-new-cluster
  wait_for "Synced (node1 starting the cluster)" node_synced 1
  for i in "${NODES[@]:1}"; do start_node "$i"; done
  wait_for "a cluster of ${#NODES[@]}, all Synced" cluster_synced
  for i in "${NODES[@]}"; do
    port_answers "$(client_port "$i")" ||
      fail_node "$i" "does not listen on port $(client_port "$i")"
  done
}

write_env() {
  local ports="" i
  for i in "${NODES[@]}"; do ports+="${ports:+,}$(client_port "$i")"; done
  cat >"$RUN_DIR/galera.env" <<EOF
SERVICO_GALERA_HOST=127.0.0.1
SERVICO_GALERA_PORTS=$ports
SERVICO_DB_ADMIN_USER=$ADMIN_USER
SERVICO_DB_ADMIN_PASSWORD=$ADMIN_PASSWORD
EOF
}

# ---------------------------------------------------------------------------------------------
# Commands

check_ports_free() {
  local port
  for port in $(seq "$PORT_BASE" "$((PORT_BASE + 2))") \
    $(seq "$((PORT_BASE + 10))" "$((PORT_BASE + 15))"); do
    if port_answers "$port"; then
      die "port $port on 127.0.0.1 is already in use (another cluster? choose --port-base)"
    fi
  done
}

prepare_run_dir() {
  local i
  mkdir -p "$RUN_DIR"
  remove_outside_dirs # left by a start whose cluster was never stopped
  rm -rf -- "$RUN_DIR/logs" "$RUN_DIR/pids" "$RUN_DIR/tmp" "$RUN_DIR/data" "$RUN_DIR/galera.env"
  mkdir -p "$RUN_DIR/logs" "$RUN_DIR/pids" "$RUN_DIR/tmp"
  for i in "${NODES[@]}"; do
    rm -rf -- "$(node_dir "$i")"
    mkdir -p "$(node_dir "$i")"
  done
}

on_start_exit() {
  local status=$?
  if ((status != 0)); then
    echo "galera: start failed; stopping what was started" >&2
    stop_all >&2
  fi
}

cmd_start() {
  local i
  [[ -f $PROVIDER ]] || die "$PROVIDER is missing: install galera-4 (bash scripts/install-deps.sh --galera)"
  for i in "${NODES[@]}"; do
    if live_pid "node$i" >/dev/null; then
      die "a cluster is already running in $RUN_DIR; stop it first: scripts/galera.sh stop $RUN_DIR"
    fi
  done
  check_ports_free
  prepare_run_dir
  STARTING=1
  trap on_start_exit EXIT

  AS_ROOT=()
  if ((EUID == 0)); then AS_ROOT=(--user=root); fi
  make_datadirs
  bootstrap_node1
  copy_datadirs
  start_cluster
  write_env
  trap - EXIT

  log "cluster of ${#NODES[@]} running in $RUN_DIR"
  for i in "${NODES[@]}"; do
    log "  node$i 127.0.0.1:$(client_port "$i")  socket $(node_socket "$i")"
  done
  log "  environment: $RUN_DIR/galera.env"
  log "  stop it with: bash scripts/galera.sh stop $RUN_DIR"
}

cmd_stop() {
  [[ -d $RUN_DIR ]] || { log "nothing to stop in $RUN_DIR"; return 0; }
  stop_all
}

cmd_status() {
  local i pid state size
  for i in "${NODES[@]}"; do
    if pid=$(live_pid "node$i"); then
      state=$(node_status "$i" wsrep_local_state_comment)
      size=$(node_status "$i" wsrep_cluster_size)
      echo "node$i: running (pid $pid), port $(client_port "$i"), ${state:-not answering}," \
        "cluster size ${size:-?}"
    else
      echo "node$i: stopped"
    fi
  done
}

main() {
  (($# >= 2)) || { usage >&2; exit 2; }
  local command=$1
  RUN_DIR=$(realpath -m -- "$2")
  shift 2
  PORT_BASE=23500
  while (($#)); do
    case $1 in
      --port-base) (($# >= 2)) || die "--port-base needs a number"; PORT_BASE=$2; shift 2 ;;
      -h | --help) usage; exit 0 ;;
      *) usage >&2; exit 2 ;;
    esac
  done
  if [[ ! $PORT_BASE =~ ^[0-9]+$ ]] || ((PORT_BASE < 1024 || PORT_BASE > 65500)); then
    die "--port-base must be a number from 1024 to 65500"
  fi
  # Unix socket paths are limited to about 100 bytes, and the paths go unquoted into galera.env.
  ((${#RUN_DIR} <= 70)) || die "RUN_DIR is too long for Unix socket paths: $RUN_DIR"
  [[ $RUN_DIR != *[[:space:]]* ]] || die "RUN_DIR must not contain blanks: $RUN_DIR"

  # stop and status name the ports the cluster was started on.
  if [[ $command != start && -f $RUN_DIR/galera.env ]]; then
    PORT_BASE=$(sed -n 's/^SERVICO_GALERA_PORTS=\([0-9]*\).*/\1/p' "$RUN_DIR/galera.env")
  fi

  # Where start put the data directories: on /dev/shm as recorded, or in RUN_DIR.
  DATA_ROOT="$RUN_DIR/data"
  if [[ -f $RUN_DIR/tmpfs-datadir ]]; then DATA_ROOT=$(<"$RUN_DIR/tmpfs-datadir"); fi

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
