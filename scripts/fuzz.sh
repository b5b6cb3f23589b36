#!/usr/bin/env bash
# Fuzzes the settings reader with libFuzzer for a while (default 300 s).
# Not part of the test command. Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
seconds=${1:-300}

missing=()
for p in clang libclang-rt-dev cmake ninja-build; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DDORV_FUZZ=ON -DDORV_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_profile_file

corpus=$root/tests/fuzz/corpus
mkdir -p "$corpus"
cd "$root/tests/fuzz"
"$build/tests/fuzz/fuzz_profile_file" "$corpus" "$root/tests/fuzz/seeds" \
    -dict="$root/tests/fuzz/ini.dict" -max_len=4096 -max_total_time="$seconds" -print_final_stats=1
