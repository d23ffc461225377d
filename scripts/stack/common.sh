# shellcheck shell=bash
# Shared by scripts/devstack.sh and scripts/galera.sh, which source it: running as root, the
# bookkeeping of the processes a start launched (by the pids recorded under RUN_DIR/pids), and
# loading the client's database. Expects RUN_DIR, SCHEMA_SQL, ADMIN_USER, ADMIN_PASSWORD and the
# sourcing script's own die.

# Runs a command as root: directly when we are root, through sudo otherwise.
as_root() {
  if ((EUID == 0)); then "$@"; else sudo -- "$@"; fi
}

pid_file() { echo "$RUN_DIR/pids/$1.pid"; }

# The recorded pid of a process, if that process is still alive.
recorded_pid() {
  local file pid
  file=$(pid_file "$1")
  [[ -f $file ]] || return 1
  pid=$(<"$file")
  [[ $pid =~ ^[0-9]+$ ]] && running "$pid" || return 1
  echo "$pid"
}

# The same, for a pid recorded by an earlier run: only while its command line names the run
# directory, which guards against a recycled pid.
live_pid() {
  local pid
  pid=$(recorded_pid "$1") || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$RUN_DIR/" || return 1
  echo "$pid"
}

# The pid to stop. A process this very start launched is known by the pid just recorded (the
# start sets STARTING=1): between fork and exec the child still carries the start script's own
# command line, which need not name RUN_DIR/.
STARTING=0
pid_to_stop() {
  if ((STARTING)); then recorded_pid "$1"; else live_pid "$1"; fi
}

# True while the process runs; a zombie waiting for its parent to reap it counts as ended.
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# load_schema SQL_COMMAND: loads SCHEMA_SQL (the schema with its application accounts) through
# SQL_COMMAND (a mariadb client as root), adds the admin account, and leaves no anonymous
# accounts (they would shadow 'zelmor'@'%' for local connections) and root only over the socket.
load_schema() {
  local sql=$1 host
  [[ -f $SCHEMA_SQL ]] || die "$SCHEMA_SQL is missing"
  "$sql" <"$SCHEMA_SQL" || die "loading $SCHEMA_SQL failed"
  for host in 127.0.0.1 localhost; do
    "$sql" -e "CREATE USER IF NOT EXISTS '$ADMIN_USER'@'$host' IDENTIFIED BY '$ADMIN_PASSWORD';
               GRANT ALL PRIVILEGES ON *.* TO '$ADMIN_USER'@'$host' WITH GRANT OPTION;"
  done
  "$sql" -N -e "SELECT CONCAT('DROP USER ', QUOTE(User), '@', QUOTE(Host), ';')
                FROM mysql.user WHERE User = '' OR (User = 'root' AND Host <> 'localhost')" |
    "$sql"
}
