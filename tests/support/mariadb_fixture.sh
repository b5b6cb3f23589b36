#!/usr/bin/env bash
# CTest fixture: "start STATE_FILE" brings up a private MariaDB server with
# the schema and the program's account, offering TLS with a certificate made
# for this run, and describes it in STATE_FILE;
# "stop STATE_FILE" ends it and removes its files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"

action=$1
state=$2

stop_previous() {
    [ -f "$state" ] || return 0
    local dir
    dir=$(sed -n 's/^dir //p' "$state")
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        mdb_stop "$dir"
        rm -rf "$dir"
    fi
    rm -f "$state"
}

case $action in
start)
    # A run that was killed outright may have left its server behind.
    stop_previous
    dir=$(mktemp -d "${TMPDIR:-/tmp}/dorv-test.XXXXXX")
    started=$(date +%s%N)
    mdb_make_tls "$dir"
    mdb_start "$dir"
    mdb_client "$dir" <"$root/data/schema.sql"
    password=$(mdb_random_password)
    mdb_app_account "$dir" dorv_app "$password"
    # Tests that need every right over TCP have an account of their own,
    # with a password, for this run only.
    admin_password=$(mdb_random_password)
    mdb_client "$dir" -e "CREATE USER 'dorv_admin'@'127.0.0.1' IDENTIFIED BY '$admin_password';
        GRANT ALL ON *.* TO 'dorv_admin'@'127.0.0.1' WITH GRANT OPTION"
    {
        echo "dir $dir"
        echo "port $(cat "$dir/port")"
        echo "socket $(cat "$dir/socket")"
        echo "user dorv_app"
        echo "password $password"
        echo "tls_ca $dir/tls/ca.pem"
        echo "tls_other_ca $dir/tls/other-ca.pem"
        echo "admin_user dorv_admin"
        echo "admin_password $admin_password"
    } >"$state"
    # Whatever ends the test run (Ctrl-C, a killed ctest), the server goes
    # with it: watch the process that started us.
    runner=$PPID
    setsid bash -c "
        source '$root/scripts/lib/mariadb_server.sh'
        ours() { grep -qx 'dir $dir' '$state' 2>/dev/null; }
        while kill -0 $runner 2>/dev/null && ours; do sleep 1; done
        mdb_stop '$dir'
        rm -rf '$dir'
        if ours; then rm -f '$state'; fi
    " </dev/null >/dev/null 2>&1 &
    echo "private MariaDB ready on 127.0.0.1:$(cat "$dir/port") in $(( ($(date +%s%N) - started) / 1000000 )) ms"
    ;;
stop)
    stop_previous
    echo "private MariaDB stopped"
    ;;
*)
    echo "usage: $0 start|stop STATE_FILE" >&2
    exit 2
    ;;
esac
