#!/usr/bin/env bash
# The demo command: installs what is missing, builds the program, starts a
# private MariaDB server with the demo catalogue under .demo/ (kept running
# and reused by later runs) and starts the program there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"
# shellcheck source=lib/demo.sh
source "$root/scripts/lib/demo.sh"

"$root/scripts/setup.sh"
demo_prepare "$root"

echo
echo "Demo logins (user name / password):"
sed -n 's/^-- demo login: /  /p' "$root/data/demo.sql"
echo "Settings file: $demo/dorv.ini"
echo "Stop the server with: kill \$(cat $server/mariadbd.pid)"
echo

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
demo_virtual_display "$demo/xvfb.log"
trap 'kill "${app:-}" "$xvfb" 2>/dev/null || true' EXIT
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
