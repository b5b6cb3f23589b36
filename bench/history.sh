#!/usr/bin/env bash
# What the descriptions' history costs: bench/run_all.sh at SIZE (default
# 1000) descriptions with the history's triggers and without them (the
# catalogue as before its history), on this machine's loopback and at a
# round trip of RTT_MS (default 10), the two kinds of run alternating.
# Prints post and insert, with and without, and their ratio; the figures
# of each run are in docs/speed[-rttMS]-history.dat and -nohistory.dat.
#
#   bench/history.sh [SIZE]      RUNS (default 5) runs per action
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
size=${1:-1000}
rtt_ms=${RTT_MS:-10}
for rtt in 0 "$rtt_ms"; do
    for history in 1 0; do
        name=history
        [ "$history" = 1 ] || name=nohistory
        echo "== round trip $rtt ms, $name"
        HISTORY=$history RTT=$rtt BENCH_SUFFIX=-$name "$here/run_all.sh" "$size" |
            grep -E '^(post|insert) '
    done
done
echo
printf '%-8s %6s %12s %12s %7s %12s\n' action rtt "with ms" "without ms" ratio "exchanges"
for rtt in 0 "$rtt_ms"; do
    suffix=
    [ "$rtt" = 0 ] || suffix=-rtt$rtt
    join <(grep -E '^(post|insert) ' "$root/docs/speed$suffix-history.dat" | awk '{print $1, $3, $8}' | sort) \
         <(grep -E '^(post|insert) ' "$root/docs/speed$suffix-nohistory.dat" | awk '{print $1, $3, $8}' | sort) |
        awk -v rtt="$rtt" '{ printf "%-8s %6s %12.1f %12.1f %7.2f %6s / %-5s\n", $1, rtt, $2, $4, $2 / $4, $3, $5 }'
done
