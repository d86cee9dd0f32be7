#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 600)
# under AddressSanitizer and UndefinedBehaviorSanitizer, starting from its
# committed seed corpus: trasm_fuzz (the assembler) and readers_fuzz (the
# inserter's sprite list, configuration files, .\main.off and block scan).
# New inputs the fuzzer finds go to build-fuzz/, never into the seeds.
# A crash, leak, timeout or sanitizer report fails the script; libFuzzer
# leaves the input in build-fuzz/ (crash-*, leak-*, ...).
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}

scripts/packages.sh clang cmake ninja-build
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DVESMARK_FUZZ=ON -DVESMARK_WERROR=ON \
      -DVESMARK_BENCH=OFF >/dev/null
cmake --build build-fuzz --target trasm_fuzz readers_fuzz

run() {
    local target=$1 seeds=$2 log=build-fuzz/$1.log
    mkdir -p "build-fuzz/$target-corpus"
    echo "== $target: $seconds s from $seeds"
    # libFuzzer exits non-zero and names the input it saved when it finds a
    # crash, a leak, a timeout or a sanitizer report.
    if ! (cd build-fuzz && "./$target" -max_total_time="$seconds" -print_final_stats=1 \
            "$target-corpus" "../$seeds" >"$target.log" 2>&1); then
        tail -n 40 "$log" >&2
        echo "$target found a failing input (see $log)" >&2
        exit 1
    fi
    grep -E '^(Done|stat::number_of_executed_units)' "$log"
}
run trasm_fuzz tests/asm/fuzz/corpus
run readers_fuzz tests/fuzz/corpus
