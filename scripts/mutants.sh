#!/usr/bin/env bash
# Plants, one at a time, each of the small deliberate faults kept in
# tests/model/mutants/ in a scratch copy of the code, builds the model-based
# test against it and runs the test's fixed seeds. A planted fault that the
# model test lets through is a hole in its oracle. Not part of the test
# command: it takes a quarter of an hour or so.
# Usage: scripts/mutants.sh [name...]   (default: every mutant)
# Environment: DORV_MUTANT_DIR (default build/mutants: the scratch copy and
# its build), DORV_MODEL_SEEDS and DORV_MODEL_STEPS (other runs than the
# test's fixed ones).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=${DORV_MUTANT_DIR:-$root/build/mutants}
src=$scratch/src
build=$scratch/build
mutants=$root/tests/model/mutants

if [ ! -f "$root/build/test/CMakeCache.txt" ] && [ ! -f "$build/CMakeCache.txt" ]; then
    "$root/scripts/setup.sh"
fi

# The copy takes every file that differs, stamped now, so that the build
# sees each as changed.
mkdir -p "$src"
rsync -rlc --no-times --delete --exclude /build --exclude /.git --exclude /.demo \
    "$root/" "$src/"
configure=(cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORV_SANITIZE=OFF
           -DDORV_WERROR=OFF)
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    configure+=(-G Ninja)
fi
"${configure[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target test_model >/dev/null

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for p in "$mutants"/*.patch; do
        names+=("$(basename "$p" .patch)")
    done
fi

export QT_QPA_PLATFORM=offscreen
# Without a planted fault the test must pass, or a catch proves nothing.
if ! timeout 900 "$build/tests/model/test_model" >"$scratch/baseline.log" 2>&1; then
    echo "the model test fails without any planted fault; see $scratch/baseline.log" >&2
    exit 1
fi
caught=0 survived=() broken=()
for name in "${names[@]}"; do
    patch_file=$mutants/$name.patch
    log=$scratch/$name.log
    if ! patch -s -p1 -d "$src" <"$patch_file"; then
        broken+=("$name (does not apply)")
        echo "mutant $name: does not apply"
        continue
    fi
    if ! cmake --build "$build" --parallel "$(nproc)" --target test_model >"$log" 2>&1; then
        broken+=("$name (does not build)")
        echo "mutant $name: does not build; see $log"
    elif timeout 900 "$build/tests/model/test_model" >"$log" 2>&1; then
        survived+=("$name")
        echo "mutant $name: SURVIVED ($(head -n1 "$patch_file" | sed 's/^# //'))"
    else
        caught=$((caught + 1))
        echo "mutant $name: caught: $(grep -m1 -E '^seed [0-9]+' "$log" | cut -c1-200)"
    fi
    patch -s -R -p1 -d "$src" <"$patch_file"
done

total=${#names[@]}
echo "caught $caught of $total mutants"
for s in "${survived[@]}"; do echo "  survived: $s"; done
for b in "${broken[@]}"; do echo "  not run: $b"; done
[ $caught -eq "$total" ]
