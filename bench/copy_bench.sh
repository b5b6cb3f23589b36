#!/usr/bin/env bash
# Copying N listed descriptions with their detail rows ("Import"), against
# the mariadb client running the equivalent INSERT statements, one
# transaction per description, in one run: median wall time of RUNS
# alternating runs.
#
#   bench/copy_bench.sh [N] [CATALOGUE_SIZE] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
n=${1:-1000}
size=${2:-10000}
runs=${3:-5}
build=$root/build/bench
export BENCH_SERVER_DIR=${BENCH_SERVER_DIR:-$root/build/bench-server}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORV_TESTS=OFF -DDORV_BENCH=ON >/dev/null
cmake --build "$build" --target copy_descriptions >/dev/null
"$here/load_catalogue.sh" "$size" >/dev/null

value() { sed -n "s/^$1=//p" "$BENCH_SERVER_DIR/bench.env"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[polaczenie]\nhost=%s\nport=%s\nuzytkownik=%s\nhaslo=%s\n' \
    "$(value host)" "$(value port)" "$(value user)" "$(value password)" >"$work/dorv.ini"
chmod 600 "$work/dorv.ini"
client() { MYSQL_PWD=$(value password) mariadb --no-defaults -h "$(value host)" -P "$(value port)" -u "$(value user)" www "$@"; }

"$here/copy_client_script.sh" "$n" >"$work/client.sql"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
ours=() theirs=()
for _ in $(seq "$runs"); do
    s=$(date +%s%N)
    client <"$work/client.sql"
    theirs+=("$(( ($(date +%s%N) - s) / 1000000 ))")
    ours+=("$(cd "$work" && "$build/bench/copy_descriptions" "$n" | sed -E 's/.* in ([0-9.]+) s/\1/' | awk '{print int($1 * 1000)}')")
done
c=$(printf '%s\n' "${theirs[@]}" | median)
o=$(printf '%s\n' "${ours[@]}" | median)
printf 'copy %s descriptions (catalogue of %s), median of %s runs\n' "$n" "$size" "$runs"
printf 'client %8s ms\nours   %8s ms\nratio  %8.2f\n' "$c" "$o" "$(echo "$o / $c" | bc -l)"
