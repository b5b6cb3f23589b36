#!/usr/bin/env bash
# The demo command: installs what is missing, builds the program, starts a
# private MariaDB server with the demo catalogue under .demo/ (kept running
# and reused by later runs) and starts the program there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=$root/.demo
server=$demo/server
build=${DORV_DEMO_BUILD:-$root/build/demo}
# shellcheck source=lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"

"$root/scripts/setup.sh"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDORV_TESTS=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

mkdir -p "$server"
if mdb_alive "$server"; then
    echo "Reusing the demo MariaDB server on 127.0.0.1:$(cat "$server/port")."
else
    mdb_start "$server"
    echo "Started the demo MariaDB server on 127.0.0.1:$(cat "$server/port")."
fi

if [ ! -f "$server/loaded" ]; then
    mdb_client "$server" <"$root/data/schema.sql"
    mdb_client "$server" <"$root/data/demo.sql"
    touch "$server/loaded"
    echo "Loaded the schema and the demo catalogue."
fi

# A fresh password for the program's account at every run; it lives only in
# the settings file, which only its owner may read.
password=$(mdb_random_password)
mdb_app_account "$server" dorv_app "$password"
umask 077
cat >"$demo/dorv.ini" <<INI
[polaczenie]
host=127.0.0.1
port=$(cat "$server/port")
uzytkownik=dorv_app
haslo=$password
INI
umask 022

echo
echo "Demo logins (user name / password):"
sed -n 's/^-- demo login: /  /p' "$root/data/demo.sql"
echo "Settings file: $demo/dorv.ini"
echo "Stop the server with: kill \$(cat $server/mariadbd.pid)"
echo

program=$build/app/Dorv_www
if [ ! -x "$program" ]; then
    echo "The server is ready and the demo catalogue loaded; the program itself"
    echo "is not built yet, so there is nothing more to start."
    exit 0
fi

cd "$demo"
if [ -n "${DISPLAY:-}" ]; then
    exec "$program"
fi

# No display: run it on a virtual one and show what it looks like.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$demo/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "${app:-}" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$program" >"$demo/program.log" 2>&1 &
app=$!
shown=no
for _ in $(seq 200); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Logowanie"'; then shown=yes; break; fi
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if [ "$shown" = yes ]; then
    sleep 0.5
    import -window root "$demo/login.png"
    echo "No display here: the program ran on a virtual one; its login window is in"
    echo "  $demo/login.png"
else
    echo "The login window did not appear; see $demo/program.log" >&2
    exit 1
fi
