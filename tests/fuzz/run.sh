#!/usr/bin/env bash
# Runs one fuzz target for a while from its corpus (new finds go to a scratch folder, so
# the committed corpus stays small): tests/fuzz/run.sh TARGET SECONDS [libFuzzer options]
set -euo pipefail
cd "$(dirname "$0")/../.."
target="$1"
seconds="$2"
shift 2
build=build-fuzz
if [ ! -x "$build/bin/$target" ]; then
    cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSFP_FUZZ=ON
    cmake --build "$build" -j4 --target "$target"
fi
scratch="$build/corpus/$target"
mkdir -p "$scratch"
options=(-max_total_time="$seconds" -print_final_stats=1)
[ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
"$build/bin/$target" "${options[@]}" "$@" "$scratch" "tests/fuzz/corpus/$target"
