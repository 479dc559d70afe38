#!/usr/bin/env bash
# Test servers on 127.0.0.1, in a folder of their own: PostgreSQL, MariaDB and
# a private unixODBC setup with a SQLite3 data source. Nothing touches the
# machine's own servers or /etc/odbc.ini.
#   scripts/services.sh start [STATE_DIR]   prints the export lines the tests read
#   scripts/services.sh stop  [STATE_DIR]   (default: $VEXLON_SERVICES_DIR)
set -euo pipefail
cmd=${1:?usage: services.sh start|stop [STATE_DIR]}
state=${2:-${VEXLON_SERVICES_DIR:-}}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)

start_pg() {
  local dir=$state/pg port; port=$(free_port)
  mkdir -p "$dir"; chown postgres: "$dir"; chmod 700 "$dir"
  # PostgreSQL refuses to run as root: initdb and the server run as postgres.
  runuser -u postgres -- "$pgbin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c full_page_writes=off" start >/dev/null
  echo "export VEXLON_TEST_PG_PORT=$port VEXLON_TEST_PG_USER=postgres VEXLON_TEST_PG_DB=postgres"
}

stop_pg() {
  local dir=$state/pg pid
  [[ -f $dir/data/postmaster.pid ]] || return 0
  pid=$(head -1 "$dir/data/postmaster.pid")
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
  if kill -0 "$pid" 2>/dev/null; then
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; return 1; }
  fi
  return 0
}

start_maria() {
  local dir=$state/maria port; port=$(free_port)
  mkdir -p "$dir/tmp"
  # --no-defaults: ignore /etc/mysql/*.cnf (datadir, socket and bind address of the system service)
  mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$dir/data" \
      --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1
  mariadbd --no-defaults --user="$(id -un)" --datadir="$dir/data" --socket="$dir/mysqld.sock" \
      --port="$port" --bind-address=127.0.0.1 --pid-file="$dir/mariadbd.pid" \
      --log-error="$dir/error.log" --skip-name-resolve --innodb-buffer-pool-size=64M \
      --innodb-flush-log-at-trx-commit=0 --skip-log-bin --tmpdir="$dir/tmp" >/dev/null 2>&1 &
  local pid=$! up=0
  echo "$pid" >"$dir/launcher.pid"
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1 && { up=1; break; }
    sleep 0.2
  done
  if ((!up)); then echo "mariadbd did not start:" >&2; tail -20 "$dir/error.log" >&2 || true; return 1; fi
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e "
    CREATE DATABASE IF NOT EXISTS vexlon;
    CREATE USER IF NOT EXISTS 'vexlon'@'127.0.0.1' IDENTIFIED BY 'vexlon';
    CREATE USER IF NOT EXISTS 'vexlon'@'localhost' IDENTIFIED BY 'vexlon';
    GRANT ALL ON *.* TO 'vexlon'@'127.0.0.1' WITH GRANT OPTION;
    GRANT ALL ON *.* TO 'vexlon'@'localhost' WITH GRANT OPTION;"
  echo "export VEXLON_TEST_MYSQL_PORT=$port VEXLON_TEST_MYSQL_SOCKET=$dir/mysqld.sock VEXLON_TEST_MYSQL_USER=vexlon VEXLON_TEST_MYSQL_PASSWORD=vexlon VEXLON_TEST_MYSQL_DB=vexlon"
}

stop_maria() {
  local dir=$state/maria pid
  [[ -f $dir/launcher.pid ]] || return 0
  pid=$(cat "$dir/launcher.pid")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; return 1; fi
  rm -f "$dir/launcher.pid"
}

# A private copy of the driver list (psqlODBC's CommLog=1 would log every
# connection to /tmp) and a data-source file with a SQLite3 DSN.
start_odbc() {
  local dir=$state/odbc
  mkdir -p "$dir"
  sed 's/^CommLog[[:space:]]*=.*/CommLog=0/' /etc/odbcinst.ini >"$dir/odbcinst.ini"
  cat >"$dir/odbc.ini" <<INI
[ODBC Data Sources]
VexlonSQLite=SQLite3

[VexlonSQLite]
Driver=SQLite3
Description=Vexlon test database
Database=$dir/vexlon-test.db
INI
  # The program never lets the SQLite driver make a missing database file.
  : >>"$dir/vexlon-test.db"
  echo "export ODBCSYSINI=$dir ODBCINI=$dir/odbc.ini VEXLON_TEST_ODBC_SQLITE_DSN=VexlonSQLite"
}

case $cmd in
  start)
    if [[ -z $state ]]; then state=$(mktemp -d -p "${TMPDIR:-/tmp}" vexlon-services.XXXXXX); fi
    mkdir -p "$state"; chmod 755 "$state"   # the postgres user must be able to enter it
    echo "export VEXLON_SERVICES_DIR=$state"
    start_odbc
    start_pg
    start_maria
    ;;
  stop)
    [[ -n $state && -d $state ]] || { echo "services.sh: no state folder to stop" >&2; exit 2; }
    rc=0; stop_maria || rc=1; stop_pg || rc=1
    ((rc == 0)) && rm -rf "$state"
    exit $rc
    ;;
  *) echo "usage: $0 start|stop [STATE_DIR]" >&2; exit 2 ;;
esac
