#!/usr/bin/env bash
# CI: builds every fuzz target and runs each for about 20 seconds from its corpus.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSFP_FUZZ=ON
for corpus in tests/fuzz/corpus/*/; do
    target="$(basename "$corpus")"
    cmake --build "$build" -j"$(nproc)" --target "$target"
    tests/fuzz/run.sh "$target" 20
done
