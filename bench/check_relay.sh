#!/usr/bin/env bash
# Checks bench/delay_relay against the benchmark server before it is
# trusted with a measurement: results pass unchanged, on several links at
# once; each statement costs one round trip, no less; the counts say one
# exchange per statement.
#
#   bench/check_relay.sh RELAY RTT_MS   (server of $BENCH_SERVER_DIR/bench.env)
set -euo pipefail
relay=$1
rtt=$2
dir=${BENCH_SERVER_DIR:?}
value() { sed -n "s/^$1=//p" "$dir/bench.env"; }
export MYSQL_PWD=$(value password)

coproc RELAY { exec env -u DELAY_RELAY_TRACE "$relay" "$rtt" "$(value port)" "$(value host)"; }
trap 'kill "$RELAY_PID" 2>/dev/null || true' EXIT
read -r port control <&"${RELAY[0]}"
client() { mariadb --no-defaults -h 127.0.0.1 -P "$1" -u "$(value user)" -N -B www "${@:2}"; }
exchanges() {
    exec {c}<>"/dev/tcp/127.0.0.1/$control"
    local links count rest
    read -r links count rest <&$c
    exec {c}<&-
    echo "$count"
}
problem() {
    echo "check_relay: $*" >&2
    exit 1
}

big="SELECT REPEAT(CONCAT(nazwa, CHAR(10)), 200) FROM ects_opis ORDER BY id_opisu LIMIT 50"
want=$(client "$(value port)" -e "$big" | md5sum)
pids=()
for i in 1 2 3 4; do
    client "$port" -e "$big" | md5sum >"$dir/relay-check.$i" &
    pids+=($!)
done
wait "${pids[@]}"
for i in 1 2 3 4; do
    [ "$(cat "$dir/relay-check.$i")" = "$want" ] || problem "a result came through changed"
    rm -f "$dir/relay-check.$i"
done

before=$(exchanges)
client "$port" -e "SELECT 1" >/dev/null
one=$(($(exchanges) - before))
before=$(exchanges)
took=$(client "$port" -e "SET @t = SYSDATE(6); SELECT 1; SELECT 2; SELECT 3;
    SELECT TIMESTAMPDIFF(MICROSECOND, @t, SYSDATE(6))" | tail -1)
four=$(($(exchanges) - before))
[ $((four - one)) -eq 4 ] || problem "4 more statements counted as $((four - one)) exchanges"
# Three statements and the last one's request: four round trips.
least=$((4 * rtt * 1000))
[ "$took" -ge "$least" ] || problem "4 round trips of $rtt ms took $took us"
[ "$took" -lt $((least + 50000)) ] || problem "4 round trips of $rtt ms took $took us"
echo "relay at $rtt ms: results unchanged on 4 links at once; 4 round trips in $((took / 1000)) ms," \
    "a session of one statement $one exchanges"
