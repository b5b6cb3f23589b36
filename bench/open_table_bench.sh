#!/usr/bin/env bash
# Opening the description table as the program does, against the mariadb
# client running the same SELECT to /dev/null, in one run: medians of wall
# time and peak memory over RUNS alternating runs.
#
#   bench/open_table_bench.sh [SIZE] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
size=${1:-100000}
runs=${2:-5}
build=$root/build/bench

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORV_TESTS=OFF -DDORV_BENCH=ON >/dev/null
cmake --build "$build" --target open_table >/dev/null

BENCH_SERVER_DIR=${BENCH_SERVER_DIR:-$root/build/bench-server} "$here/load_catalogue.sh" "$size" >/dev/null
env_file=${BENCH_SERVER_DIR:-$root/build/bench-server}/bench.env
value() { sed -n "s/^$1=//p" "$env_file"; }
host=$(value host)
port=$(value port)
user=$(value user)
password=$(value password)

measure() { # prints "seconds kilobytes"
    /usr/bin/time -f '%e %M' -o /tmp/open_table_bench.$$ "$@" >/dev/null
    cat /tmp/open_table_bench.$$
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

client_t=() client_m=() ours_t=() ours_m=()
for _ in $(seq "$runs"); do
    read -r t m < <(MYSQL_PWD=$password measure mariadb --no-defaults -h "$host" -P "$port" \
        -u "$user" www -e 'SELECT * FROM `ects_opis`')
    client_t+=("$t") client_m+=("$m")
    read -r t m < <(measure "$build/bench/open_table" "$host" "$port" "$user" "$password" www ects_opis)
    ours_t+=("$t") ours_m+=("$m")
done
rm -f /tmp/open_table_bench.$$

ct=$(printf '%s\n' "${client_t[@]}" | median)
cm=$(printf '%s\n' "${client_m[@]}" | median)
ot=$(printf '%s\n' "${ours_t[@]}" | median)
om=$(printf '%s\n' "${ours_m[@]}" | median)
printf 'open ects_opis, %s rows, median of %s runs\n' "$size" "$runs"
printf '%-8s %10s %12s\n' "" "wall s" "peak MiB"
printf '%-8s %10s %12.1f\n' client "$ct" "$(echo "$cm / 1024" | bc -l)"
printf '%-8s %10s %12.1f\n' ours "$ot" "$(echo "$om / 1024" | bc -l)"
printf 'ratio    %10.2f %12.2f\n' "$(echo "$ot / $ct" | bc -l)" "$(echo "$om / $cm" | bc -l)"
