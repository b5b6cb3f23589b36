#!/usr/bin/env bash
# CTest fixture: "start STATE COUNT" brings up COUNT private MariaDB servers,
# each with the schema, the program's account and the data layer's tables,
# offering TLS with a certificate made for this run, and describes server N
# in STATE/server-N.env; "stop STATE" ends them and removes their files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"

action=$1
state=$2

stop_previous() {
    [ -f "$state/dir" ] || return 0
    local dir server
    dir=$(cat "$state/dir")
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        for server in "$dir"/server-*; do
            [ -d "$server" ] && mdb_stop "$server" &
        done
        wait
        rm -rf "$dir"
    fi
    rm -rf "$state"
}

# One server of the pool, from the template, with the run's certificate.
start_one() {
    local dir=$1 n=$2 server=$1/server-$2 password admin_password
    mkdir -p "$server"
    cp -r "$dir/tls" "$server/tls"
    MDB_TEMPLATE=$dir/template/data mdb_start "$server"
    mdb_client "$server" <"$root/data/schema.sql"
    password=$(mdb_random_password)
    mdb_app_account "$server" dorv_app "$password"
    # The data layer's own tables, with the account's rights on them.
    mdb_client "$server" <"$here/platform_schema.sql"
    # Tests that need every right over TCP have an account of their own,
    # with a password, for this run only.
    admin_password=$(mdb_random_password)
    mdb_client "$server" -e "CREATE USER 'dorv_admin'@'127.0.0.1' IDENTIFIED BY '$admin_password';
        GRANT ALL ON *.* TO 'dorv_admin'@'127.0.0.1' WITH GRANT OPTION"
    {
        echo "port $(cat "$server/port")"
        echo "socket $(cat "$server/socket")"
        echo "user dorv_app"
        echo "password $password"
        echo "tls_ca $server/tls/ca.pem"
        echo "tls_other_ca $server/tls/other-ca.pem"
        echo "admin_user dorv_admin"
        echo "admin_password $admin_password"
        echo "template $dir/template/data"
    } >"$state/server-$n.env"
}

case $action in
start)
    count=${3:-1}
    # A run that was killed outright may have left its servers behind.
    stop_previous
    mkdir -p "$state"
    dir=$(mktemp -d "${TMPDIR:-/tmp}/dorv-test.XXXXXX")
    echo "$dir" >"$state/dir"
    started=$(date +%s%N)
    mdb_make_tls "$dir"
    # Installed once; every server of the run, the tests' own ones too,
    # starts from a copy.
    mdb_install "$dir/template"
    pids=()
    for n in $(seq 0 $((count - 1))); do
        start_one "$dir" "$n" &
        pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    if [ $failed = 1 ]; then
        stop_previous
        exit 1
    fi
    # Whatever ends the test run (Ctrl-C, a killed ctest), the servers go
    # with it: watch the process that started us.
    runner=$PPID
    setsid bash -c "
        source '$root/scripts/lib/mariadb_server.sh'
        ours() { [ \"\$(cat '$state/dir' 2>/dev/null)\" = '$dir' ]; }
        while kill -0 $runner 2>/dev/null && ours; do sleep 1; done
        for server in '$dir'/server-*; do mdb_stop \"\$server\"; done
        rm -rf '$dir'
        if ours; then rm -rf '$state'; fi
    " </dev/null >/dev/null 2>&1 &
    echo "$count private MariaDB servers ready in $(( ($(date +%s%N) - started) / 1000000 )) ms"
    ;;
stop)
    stop_previous
    echo "private MariaDB servers stopped"
    ;;
*)
    echo "usage: $0 start STATE [COUNT] | stop STATE" >&2
    exit 2
    ;;
esac
