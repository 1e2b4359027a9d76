#!/usr/bin/env bash
# Builds one fuzz target and runs it for SECONDS from its seed corpus.
# tests/fuzz/run.sh TARGET SECONDS [libFuzzer options, e.g. -runs=10000000 -jobs=2]
# New inputs go to build-fuzz/corpus/TARGET (the committed seeds stay as they
# are), crashes to build-fuzz/artifacts/TARGET/. Exit status: libFuzzer's
# (0 when nothing was found).
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -lt 2 ]; then
    echo "usage: tests/fuzz/run.sh TARGET SECONDS [libFuzzer options]" >&2
    exit 2
fi
target=$1
seconds=$2
shift 2
case "$seconds" in
    ''|*[!0-9]*) echo "run.sh: SECONDS must be a whole number, not $seconds" >&2; exit 2 ;;
esac

build=build-fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
          -DCMAKE_CXX_COMPILER=clang++-14 -DSFP_FUZZ=ON -DSFP_BUILD_TESTS=OFF >/dev/null
fi
if ! grep -qx "$target" "$build/fuzzers.txt"; then
    echo "run.sh: no fuzz target $target (known: $(tr '\n' ' ' < "$build/fuzzers.txt"))" >&2
    exit 2
fi
cmake --build "$build" -j"${SFP_FUZZ_BUILD_JOBS:-4}" --target "fuzz_$target" >/dev/null

seeds="tests/fuzz/corpus/$target"
corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
options=(-max_total_time="$seconds" -artifact_prefix="$artifacts/" -print_final_stats=1)
[ -f "tests/fuzz/$target.dict" ] && options+=(-dict="tests/fuzz/$target.dict")
inputs=("$corpus")
[ -d "$seeds" ] && inputs+=("$seeds")
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$build/bin/fuzz_$target" "${options[@]}" "$@" "${inputs[@]}"
