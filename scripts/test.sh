#!/usr/bin/env bash
# The test command: installs what is missing, builds the layers below the
# windows alone, without Qt, and runs their tests that need no server; then
# builds everything with the sanitizers and runs every test against private
# MariaDB servers that the run starts. Arguments go to the second ctest and
# skip the first part.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DORV_TEST_BUILD:-$root/build/test}
bare=$build-nowidgets
# Many tests wait on a server or a timer: twice as many as there are cores
# keep the cores busy.
jobs=$(( $(nproc) * 2 ))

"$root/scripts/setup.sh"

generator=()
if command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi

# Without arguments (a whole run), first the layers below the windows alone,
# without Qt: unoptimised and without debugging data (the cheapest build that
# still compiles every file), each file by itself so that it must include
# what it uses; then their tests that need no server.
if [ $# -eq 0 ]; then
    configure=(cmake -S "$root" -B "$bare" -DCMAKE_BUILD_TYPE= -DDORV_WIDGETS=OFF -DDORV_WERROR=ON
               -DCMAKE_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON)
    if [ ! -f "$bare/CMakeCache.txt" ]; then
        configure+=("${generator[@]}")
    fi
    "${configure[@]}" >/dev/null
    cmake --build "$bare" --parallel "$(nproc)"
    (cd "$bare" && ctest --output-on-failure --parallel "$jobs" -L '^test_core$')
fi

# The options go to every configure, so that an existing build tree cannot
# keep a build without them. The libraries are built as unity builds (a few
# large files instead of many small ones); the tests file by file.
configure=(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORV_SANITIZE=ON -DDORV_WERROR=ON
           -DCMAKE_UNITY_BUILD=ON)
if [ ! -f "$build/CMakeCache.txt" ]; then
    configure+=("${generator[@]}")
fi
"${configure[@]}"
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure --parallel "$jobs" "$@")

