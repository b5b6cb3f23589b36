#!/usr/bin/env bash
# The speed of the user's actions against the mariadb client, at 1,000,
# 10,000 and 100,000 descriptions: loads each catalogue in turn into the
# private benchmark server, captures the statements each action sends (the
# server's general log), runs the program's actions headless and the
# client's least statements alternately, and prints medians and ratios.
# Writes the figures to docs/speed.dat and plots them into docs/speed.png.
#
#   bench/run_all.sh [SIZES...]     (default 1000 10000 100000)
#
# RUNS (default 5) runs per action; RUNS_LARGE (default 3) at 100,000 and up.
# ACTIONS="check list_all" measures those actions alone (and the login);
# every action is still captured once, and the figures go to
# build/bench-run/speed.dat and .png instead.
# RTT=MS (default 0) puts a network's round trip between every link of ours,
# the client's and the floor's and the server (bench/delay_relay), prints
# beside each time the exchanges it needed, and writes
# docs/speed-rttMS.dat and docs/speed-rttMS.png instead; with it,
# DELAY_RELAY_TRACE=FILE has the relay write what each exchange answered.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
# shellcheck source=../scripts/lib/mariadb_server.sh
source "$root/scripts/lib/mariadb_server.sh"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
runs=${RUNS:-5}
runs_large=${RUNS_LARGE:-3}
rtt=${RTT:-0}
[[ $rtt =~ ^[0-9]+$ ]] || { echo "RTT is a whole number of ms" >&2; exit 2; }
suffix=
[ "$rtt" = 0 ] || suffix=-rtt$rtt
# BENCH_SUFFIX names the figures of a run apart (bench/history.sh).
suffix=$suffix${BENCH_SUFFIX:-}
relay=
build=$root/build/bench
export BENCH_SERVER_DIR=${BENCH_SERVER_DIR:-$root/build/bench-server}
export QT_QPA_PLATFORM=offscreen

"$root/scripts/setup.sh" gnuplot-nox
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORV_TESTS=OFF -DDORV_BENCH=ON >/dev/null
cmake --build "$build" --parallel 2 --target user_actions floor floor_startup delay_relay >/dev/null
actions=$build/bench/user_actions

# Scripts, captured statements and every run's figures stay here.
work=$root/build/bench-run$suffix
rm -rf "$work"
mkdir -p "$work"
# The catalogue window remembers its look in the user's settings: every run
# starts from the same, and the user's own are left alone.
export XDG_CONFIG_HOME=$work/config
data=$root/docs/speed$suffix.dat
plot=$root/docs/speed$suffix.png
# Some actions alone leave the figures of every action in docs/ as they are.
if [ -n "${ACTIONS:-}" ]; then
    data=$work/speed.dat
    plot=$work/speed.png
fi
results=$work/results
: >"$results"

for size in "${sizes[@]}"; do
    n=$runs
    [ "$size" -lt 100000 ] || n=$runs_large
    "$here/load_catalogue.sh" "$size"
    dir=$(cd "$BENCH_SERVER_DIR" && pwd)
    value() { sed -n "s/^$1=//p" "$dir/bench.env"; }
    settings() { # the port the program, the client and the floor connect to
        (umask 077; printf '[polaczenie]\nhost=%s\nport=%s\nuzytkownik=%s\nhaslo=%s\n' \
            "$(value host)" "$1" "$(value user)" "$(value password)" >"$work/dorv.ini")
    }
    settings "$(value port)"

    # What the program sends for each action, once.
    log=$dir/general.log
    rm -f "$log"
    last=$(mdb_client "$dir" -N -e "SELECT MAX(id_opisu) FROM www.ects_opis")
    mdb_client "$dir" -e "SET GLOBAL general_log_file = '$log'; SET GLOBAL general_log = 1"
    captured=0
    (cd "$work" && "$actions" capture 2>"$work/capture.log") || captured=$?
    mdb_client "$dir" -e "SET GLOBAL general_log = 0"
    # The capture's new and copied descriptions go: every size is measured
    # on the catalogue as generated.
    for t in ects_wyst_dodatkowe ects_wyst_form_zalicz ects_wyst_jezyka ects_wyst_lektury \
        ects_wyst_wymagan ects_opis; do
        mdb_client "$dir" -e "DELETE FROM www.$t WHERE id_opisu > $last"
    done
    if [ "$captured" -ne 0 ]; then
        grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' "$work/capture.log" >&2
        exit 1
    fi
    mkdir -p "$work/$size"
    "$actions" scripts "$log" "$work/$size"
    "$here/copy_client_script.sh" 1000 >"$work/$size/copy.sql"

    if [ "$rtt" != 0 ]; then
        "$here/check_relay.sh" "$build/bench/delay_relay" "$rtt"
        coproc RELAY { exec "$build/bench/delay_relay" "$rtt" "$(value port)" "$(value host)"; }
        relay=$RELAY_PID
        trap '[ -z "$relay" ] || kill "$relay" 2>/dev/null || true' EXIT
        read -r relay_port control <&"${RELAY[0]}"
        settings "$relay_port"
        export BENCH_RELAY_CONTROL=$control
    fi

    echo "measuring $size descriptions, $n runs each, round trip $rtt ms"
    if ! (cd "$work" && "$actions" measure "$n" "$work/$size" >"$work/$size/medians" 2>"$work/$size/runs"); then
        grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' "$work/$size/runs" >&2
        exit 1
    fi
    if [ "$rtt" != 0 ]; then
        kill "$relay"
        wait "$relay" || true
        relay=
        unset BENCH_RELAY_CONTROL
    fi
    sed "s/^/$size /" "$work/$size/medians" >>"$results"
done

# Table and data file: action, size, ours, client, floor, the two ratios
# and the exchanges of each side.
{
    echo "# round trip $rtt ms: action size ours_ms client_ms floor_ms ours/client ours/floor" \
        "ours_exchanges client_exchanges floor_exchanges ('-': uncounted, no relay)" \
        "(memory, memory_all: peak and current RSS after login and after listing all, KiB)"
    awk '$2 !~ /^memory/ { printf "%s %s %s %s %s %.2f %.2f %s %s %s\n", $2, $1, $3, $4, $5, $3 / $4, $3 / $5, $6, $7, $8 }
         $2 ~ /^memory/ { printf "%s %s %s %s - - - - - -\n", $2, $1, $3, $4 }' "$results"
} >"$data"
echo
if [ "$rtt" = 0 ]; then
    echo "round trip 0 ms: no relay, no exchanges counted"
else
    echo "round trip $rtt ms; in brackets the exchanges with the server (bench/delay_relay's count)"
fi
printf '%-14s %7s %16s %16s %16s %8s %8s\n' action size "ours ms" "floor ms" "client ms" "/floor" "/client"
awk '!/^#/ && $1 !~ /^memory/ { printf "%-14s %7s %9.1f %6s %9.1f %6s %9.1f %6s %8.2f %8.2f\n",
                                      $1, $2, $3, "(" $8 ")", $5, "(" $10 ")", $4, "(" $9 ")", $7, $6 }' "$data"
printf '\n%-18s %8s %10s %10s\n' memory size "peak MiB" "now MiB"
awk '$1 == "memory" { printf "%-18s %8s %10.1f %10.1f\n", "after login", $2, $3 / 1024, $4 / 1024
                      if (!first) first = $4 }
     $1 == "memory_all" { printf "%-18s %8s %10.1f %10.1f\n", "after listing all", $2, $3 / 1024, $4 / 1024
                          last = $4 }
     END { if (first && last) printf "now after listing all at the largest size / after login at the smallest: %.2f\n", last / first }' "$data"
echo "every run's figures: $work/SIZE/runs; the statements each action sent: $work/SIZE/ACTION.all.sql"

if [ ${#sizes[@]} -eq 1 ]; then
    # One size: the actions side by side, each side's exchanges over its bar.
    counted=
    [ "$rtt" = 0 ] || counted=', "" using ($0 - 0.25):3:8 with labels offset 0,0.6 font ",7" notitle, \
        "" using 0:5:10 with labels offset 0,0.6 font ",7" notitle, \
        "" using ($0 + 0.25):4:9 with labels offset 0,0.6 font ",7" notitle'
    gnuplot <<GNUPLOT
set terminal pngcairo size 1200,600 font "DejaVu Sans,10"
set output "$plot"
set title "Median time of each action at ${sizes[0]} descriptions, round trip $rtt ms\\nours, the floor (its statements over the client library) and the mariadb client's least statements${counted:+; over each bar its exchanges with the server}" noenhanced
set style data histogram
set style histogram cluster gap 1
set style fill solid 0.8 border -1
set boxwidth 0.9
set logscale y
set yrange [1:*]
set ylabel "ms"
set grid ytics
set key top left
set xtics noenhanced
actions = "< grep -v '^#\\\\|^memory' $data"
plot actions using 3:xtic(1) title "ours", "" using 5 title "floor", "" using 4 title "client"$counted
GNUPLOT
else
    gnuplot <<GNUPLOT
set terminal pngcairo size 1200,1400 font "DejaVu Sans,10"
set output "$plot"
set multiplot layout 4,3 title "Median time of each action against catalogue size, round trip $rtt ms: ours, the floor (its statements over the client library) and the mariadb client's least statements"
set logscale xy
set xrange [500:200000]
set xlabel "descriptions"
set ylabel "ms"
set key top left
set grid
do for [a in "$(awk '!/^#/ && $1 !~ /^memory/ && !seen[$1]++ { printf "%s ", $1 }' "$data")"] {
    set title a noenhanced
    plot "< grep '^".a." ' $data" using 2:3 with linespoints title "ours", \
         "" using 2:5 with linespoints title "floor", \
         "" using 2:4 with linespoints title "client"
}
unset logscale y
set yrange [0:*]
set title "memory (current RSS)"
set ylabel "MiB"
plot "< grep '^memory ' $data" using 2:(\$4/1024) with linespoints title "after login", \
     "< grep '^memory_all ' $data" using 2:(\$4/1024) with linespoints title "after listing all"
unset multiplot
GNUPLOT
fi
echo "figures in $data, plot in $plot"
