#!/usr/bin/env bash
# CI: builds every fuzz target and runs each for a short while (about 20 s,
# SFP_FUZZ_SECONDS) from its seed corpus; fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-packages.sh

seconds=${SFP_FUZZ_SECONDS:-20}
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
      -DCMAKE_CXX_COMPILER=clang++-14 -DSFP_FUZZ=ON -DSFP_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target sfp_fuzzers
while read -r target; do
    [ -n "$target" ] || continue
    echo "=== fuzz $target for ${seconds}s"
    if ! tests/fuzz/run.sh "$target" "$seconds" > "$build/fuzz-$target.log" 2>&1; then
        tail -n 60 "$build/fuzz-$target.log" >&2
        echo "ci.sh: fuzz target $target found a fault (inputs in $build/artifacts/$target/)" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$target.log" || true
done < "$build/fuzzers.txt"
