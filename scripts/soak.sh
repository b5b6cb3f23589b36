#!/usr/bin/env bash
# Runs the model-based test of editing under faults with fresh random seeds
# for a while (default 10 minutes), then says how many runs, steps and
# faults it did and the seed of every failure, with the command that repeats
# that run exactly. Not part of the test command.
# Usage: scripts/soak.sh [minutes]
# Environment: DORV_TEST_BUILD (default build/test, the test command's
# build), DORV_MODEL_STEPS (steps per run, default 300).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DORV_TEST_BUILD:-$root/build/test}
minutes=${1:-10}
steps=${DORV_MODEL_STEPS:-300}
per_batch=4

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

seed() { od -An -N7 -tu8 /dev/urandom | tr -d ' '; }

runs=0 all_steps=0 all_faults=0
failed=()
deadline=$(( $(date +%s) + minutes * 60 ))
while [ "$(date +%s)" -lt "$deadline" ]; do
    seeds=$(seed)
    for _ in $(seq 2 $per_batch); do seeds+=",$(seed)"; done
    out=$logs/batch.log
    # A batch that hangs is ended; its seeds are reported as failed.
    left=$(( deadline - $(date +%s) + 300 ))
    status=0
    DORV_MODEL_SEEDS=$seeds DORV_MODEL_STEPS=$steps timeout "$left" "$program" >"$out" 2>&1 || status=$?
    while read -r _ _ s n _ f _ result; do
        s=${s%:}
        runs=$((runs + 1))
        all_steps=$((all_steps + n))
        all_faults=$((all_faults + f))
        if [ "$result" != passed ]; then
            failed+=("$s")
            cp "$out" "$logs/seed-$s.log"
        fi
    done < <(grep -E '^model: seed [0-9]+: ' "$out" | sed 's/,//')
    if [ "$status" -ne 0 ] && ! grep -q '^model: [0-9]* runs' "$out"; then
        # The program died or hung before the batch's summary.
        failed+=("${seeds//,/ }")
        cp "$out" "$logs/crash-$(date +%s).log"
        echo "a batch ended abnormally (status $status) with seeds $seeds; log kept in $logs" >&2
    fi
done

echo "soak: $runs runs, $all_steps steps, $all_faults faults in $minutes minute(s); ${#failed[@]} failed"
for s in "${failed[@]}"; do
    for one in $s; do
        echo "  seed $one: $(grep -m1 "^seed $one," "$logs/seed-$one.log" 2>/dev/null |
            sed 's/^seed [0-9]*, //' | cut -c1-300)"
        echo "    repeat: DORV_MODEL_SEEDS=$one DORV_MODEL_STEPS=$steps QT_QPA_PLATFORM=offscreen $program"
        echo "    or:     (cd $build && DORV_MODEL_SEEDS=$one DORV_MODEL_STEPS=$steps ctest -R Model --output-on-failure)"
    done
done
[ ${#failed[@]} -eq 0 ]
