#!/usr/bin/env bash
# Builds the program and runs it on the simulated switchbox bench.
# ./run.sh [bench.json] [program options, e.g. /n]
# (a bench path is taken relative to the current folder)
set -euo pipefail
# A bench that is not there must not reach the program, which would read its path as
# options (/opt/rigs/new.json holds "/r" and "/n").
bench=""
if [ $# -gt 0 ] && { [ -f "$1" ] || [[ "$1" == *.json ]]; }; then
    if [ ! -f "$1" ] || [ ! -r "$1" ]; then
        echo "run.sh: no such bench: $1" >&2
        exit 2
    fi
    bench="$(realpath "$1")"
    shift
fi
cd "$(dirname "$0")"
tools/install-packages.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSFP_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target sfp simvisa kvq7315s_32
export SFP_VISA_LIBRARY="$PWD/build-release/bin/libsimvisa.so"
if [ -n "$bench" ]; then
    export SIMVISA_BENCH="$bench"
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: running under Xvfb" >&2
    exec xvfb-run -a build-release/bin/sfp "$@"
fi
exec build-release/bin/sfp "$@"
