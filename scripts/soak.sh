#!/usr/bin/env bash
# Runs the model-based test of editing under faults with fresh random seeds
# for a while (default 10 minutes), then says how many runs, steps and
# faults it did (those that struck inside an operation by kind), what the
# runs stored, and the seed of every failure with the command that repeats
# that run exactly. Not part of the test command.
# Usage: scripts/soak.sh [minutes]
# Environment: DORV_TEST_BUILD (default build/test, the test command's
# build), DORV_MODEL_STEPS (steps per run, default 300), DORV_SOAK_JOBS
# (batches run side by side, each with its own server; default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DORV_TEST_BUILD:-$root/build/test}
minutes=${1:-10}
steps=${DORV_MODEL_STEPS:-300}
per_batch=4
jobs=${DORV_SOAK_JOBS:-1}

if [ ! -f "$build/CMakeCache.txt" ]; then
    "$root/scripts/setup.sh"
fi
configure=(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORV_SANITIZE=ON -DDORV_WERROR=ON)
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    configure+=(-G Ninja)
fi
"${configure[@]}" >/dev/null
cmake --build "$build" --parallel 2 --target test_model
program=$build/tests/model/test_model

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
logs=$build/soak
mkdir -p "$logs"
# The code the runs were made with, so that a failure can be repeated on it.
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    commit+=" with uncommitted changes"
fi
summary=$logs/soak.log
echo "soak of $minutes minute(s), $jobs batch(es) side by side, on commit $commit, started $(date -u '+%F %T') UTC" >"$summary"

seed() { od -An -N7 -tu8 /dev/urandom | tr -d ' '; }

runs=0 all_steps=0 all_faults=0 all_inside=0
declare -A inside_kinds=() stored=()
failed=()
deadline=$(( $(date +%s) + minutes * 60 ))
# Takes in what one batch printed: its output file, its exit status, its seeds.
take_batch() {
    local out=$1 status=$2
    shift 2
    local seeds=("$@") finished=() line s n f i kinds result part kind what k
    local unfinished crash
    while read -r line; do
        # model: seed S: N steps, F faults, I inside (kinds), stored E edits, ...: RESULT
        s=$(sed -E 's/^model: seed ([0-9]+):.*/\1/' <<<"$line")
        n=$(sed -E 's/.*: ([0-9]+) steps,.*/\1/' <<<"$line")
        f=$(sed -E 's/.* ([0-9]+) faults,.*/\1/' <<<"$line")
        i=$(sed -E 's/.* ([0-9]+) inside \(.*/\1/' <<<"$line")
        kinds=$(sed -E 's/.* inside \(([^)]*)\).*/\1/' <<<"$line")
        result=${line##*: }
        finished+=("$s")
        runs=$((runs + 1))
        all_steps=$((all_steps + n))
        all_faults=$((all_faults + f))
        all_inside=$((all_inside + i))
        IFS=',' read -ra parts <<<"$kinds"
        for part in "${parts[@]}"; do
            part=${part# }
            [ -n "$part" ] || continue
            kind=${part#* }
            inside_kinds[$kind]=$(( ${inside_kinds[$kind]:-0} + ${part%% *} ))
        done
        for what in edits inserts deletes copies; do
            k=$(sed -E "s/.* ([0-9]+) $what.*/\1/" <<<"$line")
            stored[$what]=$(( ${stored[$what]:-0} + k ))
        done
        echo "$line" >>"$summary"
        if [ "$result" != passed ]; then
            failed+=("$s")
            cp "$out" "$logs/seed-$s.log"
        fi
    done < <(grep -E '^model: seed [0-9]+: ' "$out")
    if [ "$status" -ne 0 ] && ! grep -q '^model: [0-9]* runs' "$out"; then
        # The program died or hung: the seeds that did not finish, the first
        # of them the one it died in, with what the sanitizer said.
        unfinished=()
        for s in "${seeds[@]}"; do
            [[ " ${finished[*]} " == *" $s "* ]] || unfinished+=("$s")
        done
        crash=$logs/crash-${unfinished[0]}.log
        cp "$out" "$crash"
        failed+=("${unfinished[0]}")
        {
            echo "a run ended abnormally (status $status) in seed ${unfinished[0]}" \
                "(not run: ${unfinished[*]:1}); log kept in $crash"
            grep -E -A12 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|Segmentation|Aborted' \
                "$out" | head -40
        } | tee -a "$summary" >&2
    fi
}

while [ "$(date +%s)" -lt "$deadline" ]; do
    # A batch that hangs is ended; its unfinished seeds are reported.
    left=$(( deadline - $(date +%s) + 300 ))
    declare -A batch_seeds=() batch_pid=()
    for j in $(seq 1 "$jobs"); do
        seeds=()
        for _ in $(seq 1 $per_batch); do seeds+=("$(seed)"); done
        batch_seeds[$j]="${seeds[*]}"
        DORV_MODEL_SEEDS=$(IFS=,; echo "${seeds[*]}") DORV_MODEL_STEPS=$steps \
            timeout "$left" "$program" >"$logs/batch-$j.log" 2>&1 &
        batch_pid[$j]=$!
    done
    for j in $(seq 1 "$jobs"); do
        status=0
        wait "${batch_pid[$j]}" || status=$?
        # shellcheck disable=SC2086 # the seeds are words
        take_batch "$logs/batch-$j.log" "$status" ${batch_seeds[$j]}
    done
done

kinds_text=""
for kind in "${!inside_kinds[@]}"; do
    kinds_text+="${kinds_text:+, }${inside_kinds[$kind]} $kind"
done
{
    echo "soak on commit $commit: $runs runs, $all_steps steps, $all_faults faults in $minutes" \
        "minute(s), $all_inside inside an operation (${kinds_text:-none}); stored" \
        "${stored[edits]:-0} edits, ${stored[inserts]:-0} inserts, ${stored[deletes]:-0} deletes," \
        "${stored[copies]:-0} copies; ${#failed[@]} failed"
    for s in "${failed[@]}"; do
        if [ -f "$logs/crash-$s.log" ]; then
            echo "  seed $s: ended abnormally; log $logs/crash-$s.log"
        else
            echo "  seed $s: $(grep -m1 "^seed $s," "$logs/seed-$s.log" 2>/dev/null |
                sed 's/^seed [0-9]*, //' | cut -c1-300)"
        fi
        echo "    repeat: DORV_MODEL_SEEDS=$s DORV_MODEL_STEPS=$steps QT_QPA_PLATFORM=offscreen $program"
    done
} | tee -a "$summary"
[ ${#failed[@]} -eq 0 ]
