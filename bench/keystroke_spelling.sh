#!/usr/bin/env bash
# What spelling adds to a keystroke in a 20 KB memo: builds
# bench/keystroke_spelling in build/bench (Release) and runs it on the
# offscreen platform. Needs no server. Arguments: KEYS ROUNDS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORV_TESTS=OFF -DDORV_BENCH=ON >/dev/null
cmake --build "$build" --target keystroke_spelling >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/keystroke_spelling" "$@"
