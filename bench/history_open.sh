#!/usr/bin/env bash
# "Historia..." on SIZE descriptions (default 100000) with CHANGES changes
# each (default 20): loads the synthetic catalogue into a server of its own
# (build/bench-server-history), gives every description that many changes
# of its name in the history, as the triggers write them, and times the
# window's opening on 50 descriptions spread over the catalogue, over this
# machine's loopback and, with RTT=MS, through bench/delay_relay.
#
#   bench/history_open.sh [SIZE [CHANGES]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"
size=${1:-100000}
changes=${2:-20}
rtt=${RTT:-0}
build=$root/build/bench
export BENCH_SERVER_DIR=${BENCH_SERVER_DIR:-$root/build/bench-server-history}
export QT_QPA_PLATFORM=offscreen
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORV_TESTS=OFF -DDORV_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target history_open delay_relay >/dev/null
"$here/load_catalogue.sh" "$size"
dir=$(cd "$BENCH_SERVER_DIR" && pwd)
value() { sed -n "s/^$1=//p" "$dir/bench.env"; }
ms() { echo $(($(date +%s%N) / 1000000)); }
started=$(ms)
# Each change as its trigger writes it: the name before and after.
mdb_client "$dir" www -e "INSERT INTO ects_opis_historia
    (id_opisu, tabela, rodzaj, id_user, login, kiedy, stare, nowe)
    SELECT o.id_opisu, 'ects_opis', 'update', 1, 'nowak',
           NOW(6) - INTERVAL (s.seq * 1000 + o.id_opisu % 1000) MINUTE,
           JSON_OBJECT('nazwa', CONCAT(o.nazwa, ' ', s.seq - 1)),
           JSON_OBJECT('nazwa', CONCAT(o.nazwa, ' ', s.seq))
    FROM ects_opis o JOIN seq_1_to_$changes s ORDER BY s.seq, o.id_opisu;
    ANALYZE TABLE ects_opis_historia"
echo "history of $(mdb_client "$dir" -N -e 'SELECT COUNT(*) FROM www.ects_opis_historia') changes written in $(($(ms) - started)) ms"
work=$root/build/bench-run-history
mkdir -p "$work"
port=$(value port)
relay=
if [ "$rtt" != 0 ]; then
    coproc RELAY { exec "$build/bench/delay_relay" "$rtt" "$port" "$(value host)"; }
    relay=$RELAY_PID
    trap 'kill "$relay" 2>/dev/null || true' EXIT
    read -r port _ <&"${RELAY[0]}"
fi
(umask 077; printf '[polaczenie]\nhost=%s\nport=%s\nuzytkownik=%s\nhaslo=%s\n' \
    "$(value host)" "$port" "$(value user)" "$(value password)" >"$work/dorv.ini")
echo "round trip $rtt ms, $size descriptions, $changes changes each:"
(cd "$work" && XDG_CONFIG_HOME=$work/config "$build/bench/history_open" 50 2>&1 | grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR')
