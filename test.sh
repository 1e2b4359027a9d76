#!/usr/bin/env bash
# Builds everything and runs every test (benchmarks are built, not run).
# ./test.sh [--werror] [--sanitize]
set -euo pipefail
cd "$(dirname "$0")"

werror=OFF
sanitize=OFF
build=build
for option in "$@"; do
    case "$option" in
        --werror) werror=ON ;;
        --sanitize) sanitize=ON; build=build-asan ;;
        *) echo "test.sh: unknown option $option (use --werror, --sanitize)" >&2; exit 2 ;;
    esac
done

tools/install-packages.sh

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSFP_WERROR="$werror" -DSFP_SANITIZE="$sanitize"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
