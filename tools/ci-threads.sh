#!/usr/bin/env bash
# CI: the tests that run several threads (CTest label `threads`), built with ThreadSanitizer.
# Only the libraries and their tests are built: Qt is not instrumented.
# tools/ci-threads.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${1:-$(nproc)}"
build=build-tsan

tools/install-packages.sh
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DSFP_WERROR=ON -DSFP_SANITIZE=thread
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -L threads -j"$jobs" --timeout 600
