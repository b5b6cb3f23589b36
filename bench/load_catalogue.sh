#!/usr/bin/env bash
# Loads a synthetic catalogue of SIZE descriptions into a private MariaDB
# server kept for benchmarks, and writes how to reach it to bench.env.
#
#   bench/load_catalogue.sh SIZE [SEED]
#
# The server lives in $BENCH_SERVER_DIR (default build/bench-server in the
# checkout); a server already running there is reused, and both databases are
# recreated from data/schema.sql each time. bench.env holds key=value lines:
# host, port, socket, user, password, size, seed.
# HISTORY=0 leaves the history's triggers out (the table stays, empty): the
# catalogue as before its history, to measure what the history costs. The
# generated rows are loaded without them either way, and are no keeper's
# changes.
# Stop the server with:
#   bash -c 'source scripts/lib/mariadb_server.sh; mdb_stop build/bench-server'
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 SIZE [SEED]" >&2
    exit 2
fi
size=$1
seed=${2:-1}
dir=${BENCH_SERVER_DIR:-$root/build/bench-server}

# Check the arguments before touching the server.
"$here/generate_catalogue.sh" "$size" "$seed" >/dev/null

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
mdb_start "$dir"
# Sized to hold the catalogue (about 300 MiB at 100,000 descriptions), as a
# school's server would be; with the test servers' 64 MiB every read of
# scattered rows goes to the disk and both sides of a benchmark measure it.
mdb_client "$dir" -e 'SET GLOBAL innodb_buffer_pool_size = 1024 * 1024 * 1024'

ms() { echo $(($(date +%s%N) / 1000000)); }
started=$(ms)
mdb_client "$dir" -e 'DROP DATABASE IF EXISTS `www`; DROP DATABASE IF EXISTS `dorv`;'
mdb_client "$dir" <"$root/data/schema.sql"
"$root/scripts/add_history.sh" --off "''" --no-defaults --socket="$(cat "$dir/socket")" \
    -u"$(mdb_admin_user)" >/dev/null
schema_done=$(ms)
"$here/generate_catalogue.sh" "$size" "$seed" | mdb_client "$dir"
if [ "${HISTORY:-1}" != 0 ]; then
    mdb_client "$dir" <"$root/data/schema.sql"
fi
generated=$(ms)
# Fresh index statistics, so that benchmark plans do not depend on when the
# server's background statistics update happens to run.
mdb_client "$dir" -e 'ANALYZE TABLE `dorv`.`jednostki`, `dorv`.`kadra`, `www`.`ects_opis`,
    `www`.`ects_wyst_wymagan`, `www`.`ects_wyst_form_zalicz`, `www`.`ects_wyst_jezyka`,
    `www`.`ects_wyst_lektury`, `www`.`ects_wyst_dodatkowe`, `www`.`jezyki`,
    `www`.`ects_formy_zajec`, `www`.`ects_users`, `www`.`ects_users_upr`' >/dev/null
finished=$(ms)

password=$(mdb_random_password)
mdb_app_account "$dir" dorv_app "$password"
umask 077
cat >"$dir/bench.env" <<EOF
host=127.0.0.1
port=$(cat "$dir/port")
socket=$(cat "$dir/socket")
user=dorv_app
password=$password
size=$((10#$size))
seed=$((10#$seed))
EOF

seconds() { printf '%d.%03d s' $(($1 / 1000)) $(($1 % 1000)); }
echo "loaded $((10#$size)) descriptions (seed $((10#$seed))) in $(seconds $((finished - started)))" \
    "(schema $(seconds $((schema_done - started))), generator $(seconds $((generated - schema_done)))," \
    "statistics $(seconds $((finished - generated))))"
echo "server: 127.0.0.1:$(cat "$dir/port"), socket $(cat "$dir/socket"); account in $dir/bench.env"
