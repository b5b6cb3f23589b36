#!/usr/bin/env bash
# CTest fixture: a Galera cluster of three MariaDB nodes on 127.0.0.1 for the
# tests of several servers. "start STATE" bootstraps it, loads the schema and
# the program's account through node 0 and describes it in STATE/cluster.env
# (node N's SQL port as "port_N");
# "up STATE" brings back every node that is down (bootstrapping anew when
# all are); "kill STATE N" kills node N outright; "stop STATE" ends them all
# and removes their files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"

action=$1
state=$2
nodes=3
provider=/usr/lib/galera/libgalera_smm.so

# Below the range the system takes its clients' ports from: a port picked
# free must stay free while the other nodes connect and copy.
pick_port() { mdb_pick_port 10000 20000; }

node_dir() { echo "$(cat "$state/dir")/node-$1"; }

alive() {
    local dir
    dir=$(node_dir "$1")
    [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null
}

# Whether node N is a working member of the primary component.
ready() {
    alive "$1" && [ "$(mdb_client "$(node_dir "$1")" -N \
        -e "SHOW STATUS LIKE 'wsrep_ready'" 2>/dev/null | cut -f2)" = ON ]
}

cluster_address() {
    local n list=""
    for n in $(seq 0 $((nodes - 1))); do
        list+="${list:+,}127.0.0.1:$(cat "$(node_dir "$n")/gcomm_port")"
    done
    echo "gcomm://$list"
}

# Starts node N; with "new", as the first of a new cluster. A joining node
# gets the others' data by rsync, whose receiving end runs as `nobody`: its
# data folder is made that user's (the server, as root, reads it all).
start_node() {
    local n=$1 how=${2:-} dir sock new=() i
    dir=$(node_dir "$n")
    alive "$n" && return 0
    sock=$(cat "$dir/socket")
    rm -f "$sock" "$dir/mariadbd.pid"
    if [ "$how" = new ]; then
        new=(--wsrep-new-cluster)
        # A cluster killed outright leaves no node marked safe to start from;
        # node 0 holds all the others have (the tests wait for every write).
        [ -f "$dir/data/grastate.dat" ] &&
            sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$dir/data/grastate.dat"
    fi
    if [ "$how" = new ]; then
        chmod 700 "$dir/data"
    else
        chown -R nobody "$dir/data"
    fi
    setsid "$MDB_SERVER" --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" \
        --user="$(id -un)" --bind-address=127.0.0.1 --port="$(cat "$dir/port")" \
        --socket="$sock" --pid-file="$dir/mariadbd.pid" --log-error="$dir/error.log" \
        --skip-name-resolve --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_polish_ci --innodb-buffer-pool-size=32M \
        --innodb-log-file-size=16M --innodb-flush-log-at-trx-commit=0 --skip-log-bin \
        --binlog-format=ROW --innodb-autoinc-lock-mode=2 --default-storage-engine=InnoDB \
        --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=dorv-test \
        --wsrep-cluster-address="$(cluster_address)" --wsrep-node-name="node$n" \
        --wsrep-node-address="127.0.0.1:$(cat "$dir/gcomm_port")" \
        --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$(cat "$dir/sst_port")" \
        --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(cat "$dir/gcomm_port");ist.recv_addr=127.0.0.1:$(cat "$dir/ist_port");evs.suspect_timeout=PT2S;evs.inactive_timeout=PT4S;evs.keepalive_period=PT0.5S;evs.inactive_check_period=PT0.5S" \
        "${new[@]}" </dev/null >/dev/null 2>&1 &
    # Its own pid file comes and goes while it starts.
    echo $! >"$dir/pid"
    for i in $(seq 600); do
        alive "$n" || break
        if ready "$n"; then
            return 0
        fi
        sleep 0.1
    done
    echo "Galera node $n did not start; its log is $dir/error.log:" >&2
    grep -E "ERROR|WSREP_SST|rsync" "$dir/error.log" | tail -30 >&2
    return 1
}

kill_node() {
    local dir
    dir=$(node_dir "$1")
    if alive "$1"; then
        kill -KILL "$(cat "$dir/pid")" 2>/dev/null || true
        while alive "$1"; do sleep 0.05; done
    fi
}

up() {
    local n first=""
    for n in $(seq 0 $((nodes - 1))); do
        if ready "$n"; then first=$n; fi
    done
    if [ -z "$first" ]; then
        for n in $(seq 0 $((nodes - 1))); do kill_node "$n"; done
        start_node 0 new
    fi
    # One joiner at a time: each takes the state of those up.
    for n in $(seq 0 $((nodes - 1))); do
        # A joiner that once fails to take the state is started again.
        ready "$n" || { kill_node "$n"; start_node "$n" || start_node "$n"; }
    done
}

stop_all() {
    [ -f "$state/dir" ] || return 0
    local dir n
    dir=$(cat "$state/dir")
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        for n in $(seq 0 $((nodes - 1))); do
            [ -f "$dir/node-$n/pid" ] && cp "$dir/node-$n/pid" "$dir/node-$n/mariadbd.pid" &&
                mdb_stop "$dir/node-$n" &
        done
        wait
        rm -rf "$dir"
    fi
    rm -rf "$state"
}

case $action in
start)
    stop_all
    mkdir -p "$state"
    dir=$(mktemp -d "${TMPDIR:-/tmp}/dorv-galera.XXXXXX")
    # Passable, not readable, by the joiners' rsync.
    chmod 711 "$dir"
    echo "$dir" >"$state/dir"
    started=$(date +%s%N)
    mdb_install "$dir/template"
    for n in $(seq 0 $((nodes - 1))); do
        node=$dir/node-$n
        mkdir -p "$node/data" "$node/tmp"
        chmod 711 "$node"
        for p in port gcomm_port ist_port sst_port; do
            port=$(pick_port)
            while grep -qx "$port" "$dir"/node-*/*port 2>/dev/null; do port=$(pick_port); done
            echo "$port" >"$node/$p"
        done
        mdb_socket_path "$node" >"$node/socket"
    done
    # The first node from the installed template; the others join empty.
    cp -a "$dir/template/data/." "$dir/node-0/data/"
    start_node 0 new || { stop_all; exit 1; }
    node0=$dir/node-0
    mdb_client "$node0" <"$root/data/schema.sql"
    password=$(mdb_random_password)
    mdb_app_account "$node0" dorv_app "$password"
    admin_password=$(mdb_random_password)
    mdb_client "$node0" -e "CREATE USER 'dorv_admin'@'127.0.0.1' IDENTIFIED BY '$admin_password';
        GRANT ALL ON *.* TO 'dorv_admin'@'127.0.0.1' WITH GRANT OPTION"
    for n in $(seq 1 $((nodes - 1))); do
        start_node "$n" || start_node "$n" || { stop_all; exit 1; }
    done
    {
        for n in $(seq 0 $((nodes - 1))); do
            echo "port_$n $(cat "$dir/node-$n/port")"
        done
        echo "user dorv_app"
        echo "password $password"
        echo "admin_user dorv_admin"
        echo "admin_password $admin_password"
    } >"$state/cluster.env"
    # Whatever ends the test run, the nodes go with it.
    runner=$PPID
    setsid bash -c "
        source '$root/scripts/lib/mariadb_server.sh'
        ours() { [ \"\$(cat '$state/dir' 2>/dev/null)\" = '$dir' ]; }
        while kill -0 $runner 2>/dev/null && ours; do sleep 1; done
        for node in '$dir'/node-*; do cp \"\$node/pid\" \"\$node/mariadbd.pid\"; mdb_stop \"\$node\"; done
        rm -rf '$dir'
        if ours; then rm -rf '$state'; fi
    " </dev/null >/dev/null 2>&1 &
    echo "Galera cluster of $nodes nodes ready in $(( ($(date +%s%N) - started) / 1000000 )) ms"
    ;;
up)
    up
    ;;
kill)
    kill_node "$3"
    ;;
stop)
    stop_all
    echo "Galera cluster stopped"
    ;;
*)
    echo "usage: $0 start STATE | up STATE | kill STATE N | stop STATE" >&2
    exit 2
    ;;
esac
