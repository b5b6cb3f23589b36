# The demo catalogue: builds the program, starts (or reuses) the private
# MariaDB server under .demo/, loads the schema and the demo catalogue the
# first time and writes .demo/dorv.ini with a fresh password for the
# program's account. Source this file after scripts/lib/mariadb_server.sh
# and call demo_prepare ROOT; it sets demo, server and program.

demo_prepare() {
    local root=$1 build generator=() password
    demo=$root/.demo
    server=$demo/server
    build=${DORV_DEMO_BUILD:-$root/build/demo}
    program=$build/app/Dorv_www

    command -v ninja >/dev/null && generator=(-G Ninja)
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DDORV_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" --parallel "$(nproc)"

    mkdir -p "$server"
    if mdb_alive "$server"; then
        mdb_lock_down "$server"
        echo "Reusing the demo MariaDB server on 127.0.0.1:$(cat "$server/port")."
    else
        mdb_start "$server"
        echo "Started the demo MariaDB server on 127.0.0.1:$(cat "$server/port")."
    fi

    # The schema creates only what is missing: a demo made before adds
    # what came since (the history).
    mdb_client "$server" <"$root/data/schema.sql"
    if [ ! -f "$server/loaded" ]; then
        mdb_client "$server" <"$root/data/demo.sql"
        # The demo's rows are nobody's changes: its history starts empty.
        mdb_client "$server" -e "TRUNCATE TABLE www.ects_opis_historia"
        touch "$server/loaded"
        echo "Loaded the schema and the demo catalogue."
    fi

    # A fresh password for the program's account at every run; it lives only
    # in the settings file, which only its owner may read.
    password=$(mdb_random_password)
    mdb_app_account "$server" dorv_app "$password"
    demo_settings "$demo/dorv.ini" "$(cat "$server/port")" "$password"
}

# Writes a settings file for the program's account on 127.0.0.1, readable by
# its owner only: FILE PORT PASSWORD [LINE...] (lines such as tls=verify).
demo_settings() {
    local file=$1 port=$2 password=$3
    shift 3
    (
        umask 077
        printf '[polaczenie]\nhost=127.0.0.1\nport=%s\nuzytkownik=dorv_app\nhaslo=%s\n' \
            "$port" "$password" >"$file"
        [ $# -eq 0 ] || printf '%s\n' "$@" >>"$file"
    )
}

# Starts Xvfb on a free display and waits until it answers; sets xvfb (its
# process id) and exports DISPLAY.
demo_virtual_display() {
    local log=$1 size=${2:-1280x800x24} n
    for _ in 1 2 3 4 5; do
        n=$((90 + RANDOM % 400))
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 "$size" -nolisten tcp >"$log" 2>&1 &
    xvfb=$!
    export DISPLAY=:$n
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "Xvfb did not start; see $log" >&2
    return 1
}
