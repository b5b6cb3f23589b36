#!/usr/bin/env bash
# The test command: installs what is missing, builds with the sanitizers and
# runs every test against a private MariaDB server that the run starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${DORV_TEST_BUILD:-$root/build/test}

"$root/scripts/setup.sh"

# The options go to every configure, so that an existing build tree cannot
# keep a build without them.
configure=(cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORV_SANITIZE=ON -DDORV_WERROR=ON)
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    configure+=(-G Ninja)
fi
"${configure[@]}"
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
