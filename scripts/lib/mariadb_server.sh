# Private MariaDB servers for the demo and the tests: one data directory,
# its own socket, loopback only, a free port. Source this file; every
# function takes the server's state directory first.
#
# Layout of a state directory:
#   data/          the server's data directory
#   port           the TCP port it listens on (127.0.0.1)
#   socket         the path of its Unix socket
#   mariadbd.pid   its process id
#   error.log      its log
#   tls/           when present, its certificate (see mdb_make_tls): the
#                  server then offers encrypted links

MDB_SERVER=${MDB_SERVER:-$(command -v mariadbd || echo /usr/sbin/mariadbd)}

mdb_socket_path() {
    local dir=$1 sock="$1/mysqld.sock"
    # Unix socket paths are limited to about 107 bytes; a deep checkout would
    # exceed that, so fall back to a short private folder.
    if [ ${#sock} -gt 100 ]; then
        sock="$(mktemp -d /tmp/dorv-sock.XXXXXX)/mysqld.sock"
    fi
    echo "$sock"
}

# The administrator is this system user, over the socket only (unix_socket
# authentication, no password): there is no root account over TCP.
mdb_admin_user() { id -un; }

# With MDB_TEMPLATE naming a data directory that mdb_install made (and no
# server runs on), that one is copied: much faster than installing anew.
mdb_install() {
    local dir=$1
    [ -d "$dir/data/mysql" ] && return 0
    # A temporary folder of its own: servers that start side by side must not
    # clear each other's temporary tables from a shared /tmp.
    mkdir -p "$dir/tmp"
    if [ -n "${MDB_TEMPLATE:-}" ] && [ -d "$MDB_TEMPLATE/mysql" ]; then
        rm -rf "$dir/data"
        cp -a "$MDB_TEMPLATE" "$dir/data" && return 0
    fi
    mkdir -p "$dir/data"
    # The redo log at the size mdb_start gives it: the default one is larger,
    # written out in full and shrunk again at the first start.
    mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$(id -un)" \
        --auth-root-authentication-method=socket --auth-root-socket-user="$(mdb_admin_user)" \
        --skip-test-db --skip-name-resolve --innodb-log-file-size=16M >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        return 1
    }
}

mdb_client() {
    local dir=$1
    shift
    mariadb --no-defaults --socket="$(cat "$dir/socket")" -u"$(mdb_admin_user)" "$@"
}

mdb_alive() {
    local dir=$1
    [ -f "$dir/mariadbd.pid" ] && [ -f "$dir/socket" ] || return 1
    kill -0 "$(cat "$dir/mariadbd.pid")" 2>/dev/null || return 1
    mariadb-admin --no-defaults --socket="$(cat "$dir/socket")" -u"$(mdb_admin_user)" \
        --connect-timeout=2 ping >/dev/null 2>&1
}

mdb_port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A free port, from LOW (20000) on, among SPAN (40000).
mdb_pick_port() {
    local port low=${1:-20000} span=${2:-40000}
    while :; do
        port=$((low + RANDOM % span))
        mdb_port_in_use "$port" || { echo "$port"; return; }
    done
}

# A certificate authority of the server's own, a certificate it signed for
# 127.0.0.1 and localhost, and a second authority that signed nothing, all
# in DIR/tls; the next mdb_start offers TLS with them.
mdb_make_tls() {
    local tls=$1/tls ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    mkdir -p "$tls"
    (
        cd "$tls" &&
        openssl req -x509 "${ec[@]}" -keyout ca-key.pem -out ca.pem -days 30 \
            -subj "/CN=Dorv private test CA" &&
        openssl req "${ec[@]}" -keyout server-key.pem -out server.csr -subj "/CN=localhost" &&
        printf '%s\n' 'subjectAltName=IP:127.0.0.1,DNS:localhost' 'basicConstraints=CA:FALSE' \
            'extendedKeyUsage=serverAuth' >server.ext &&
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial \
            -days 30 -extfile server.ext -out server-cert.pem &&
        openssl req -x509 "${ec[@]}" -keyout other-ca-key.pem -out other-ca.pem -days 30 \
            -subj "/CN=Dorv unrelated CA"
    ) >"$1/tls.log" 2>&1 || {
        cat "$1/tls.log" >&2
        return 1
    }
}

# Starts the server unless it already runs; waits until it answers.
mdb_start() {
    local dir=$1 try port sock pid i tls=()
    mdb_alive "$dir" && return 0
    mdb_install "$dir" || return 1
    chmod 700 "$dir" "$dir/data" # before its socket appears there
    sock=$(mdb_socket_path "$dir")
    if [ -f "$dir/tls/server-cert.pem" ]; then
        tls=(--ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server-cert.pem"
             --ssl-key="$dir/tls/server-key.pem")
    fi
    for try in 1 2 3 4 5; do
        # A restarted server takes its former port when that is free, so
        # that clients set up for it find it again.
        if [ "$try" = 1 ] && [ -f "$dir/port" ] && ! mdb_port_in_use "$(cat "$dir/port")"; then
            port=$(cat "$dir/port")
        else
            port=$(mdb_pick_port)
        fi
        rm -f "$sock" "$dir/mariadbd.pid"
        # Detached and with every descriptor redirected, so neither a
        # terminal's Ctrl-C nor a caller waiting on our output holds it.
        mkdir -p "$dir/tmp"
        setsid "$MDB_SERVER" --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" \
            --user="$(id -un)" --bind-address=127.0.0.1 --port="$port" \
            --socket="$sock" --pid-file="$dir/mariadbd.pid" \
            --log-error="$dir/error.log" --skip-name-resolve \
            --character-set-server=utf8mb4 --collation-server=utf8mb4_polish_ci \
            --innodb-buffer-pool-size=64M --innodb-log-file-size=16M \
            --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
            --skip-log-bin --max-connections=200 "${tls[@]}" \
            </dev/null >/dev/null 2>&1 &
        pid=$!
        echo "$port" >"$dir/port"
        echo "$sock" >"$dir/socket"
        echo "$pid" >"$dir/mariadbd.pid"
        for i in $(seq 300); do
            kill -0 "$pid" 2>/dev/null || break
            if mdb_alive "$dir"; then mdb_lock_down "$dir"; return; fi
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
        # A port taken between our check and the server's bind: try another.
        grep -q "Can't start server: Bind" "$dir/error.log" 2>/dev/null || break
    done
    echo "MariaDB did not start; its log is $dir/error.log:" >&2
    tail -20 "$dir/error.log" >&2
    return 1
}

# Its files and its socket are its owner's alone, and a server made before
# the administrator left TCP keeps no root account there either.
mdb_lock_down() {
    local dir=$1
    chmod 700 "$dir" "$dir/data"
    mdb_client "$dir" -e "DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1'"
}

mdb_stop() {
    local dir=$1 pid i
    [ -f "$dir/mariadbd.pid" ] || return 0
    pid=$(cat "$dir/mariadbd.pid")
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null || true
        for i in $(seq 200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/mariadbd.pid"
}

# The program's account: exactly the rights in data/grants.sql. The password
# is set anew each time, so the caller decides where it is kept.
mdb_app_account() {
    local dir=$1 user=$2 password=$3 root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    {
        echo "CREATE USER IF NOT EXISTS '$user'@'%';"
        echo "ALTER USER '$user'@'%' IDENTIFIED BY '$password';"
        sed "s/'dorv_app'@'%'/'$user'@'%'/g" "$root/data/grants.sql"
    } | mdb_client "$dir"
}

mdb_random_password() {
    head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n'
}
