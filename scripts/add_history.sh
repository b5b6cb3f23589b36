#!/usr/bin/env bash
# Adds the descriptions' history to an existing catalogue: the table
# www.ects_opis_historia and the triggers that write it (data/schema.sql,
# which only creates what is missing and remakes the triggers, so it may be
# run again), and the right of the program's account to read it. Run it as
# an administrator of the server: the triggers write with their maker's
# rights, so the program's account needs no right to write the history.
# With --off the triggers are dropped instead: nothing more is kept, the
# rows kept so far stay (drop the table too, if they are not wanted).
#
# Usage: scripts/add_history.sh [--off] ACCOUNT [mariadb options...]
#   e.g. scripts/add_history.sh "'dorv_app'@'%'" -u root -p
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
schema=$root/data/schema.sql
[ -f "$schema" ] || schema=/usr/share/dorv-www/schema.sql
off=false
if [ "${1:-}" = "--off" ]; then
    off=true
    shift
fi
if [ $# -lt 1 ]; then
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi
account=$1
shift
if $off; then
    for t in ects_opis ects_wyst_wymagan ects_wyst_form_zalicz ects_wyst_jezyka \
             ects_wyst_lektury ects_wyst_dodatkowe; do
        for e in i u d; do
            echo "DROP TRIGGER IF EXISTS \`www\`.\`${t}_historia_$e\`;"
        done
    done | mariadb "$@"
    echo "history off: its triggers dropped, its rows kept"
    exit 0
fi
{
    cat "$schema"
    echo "GRANT SELECT ON \`www\`.\`ects_opis_historia\` TO $account;"
} | mariadb "$@"
echo "history on: www.ects_opis_historia, its triggers, SELECT for $account"
