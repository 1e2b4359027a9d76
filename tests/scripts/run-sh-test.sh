#!/usr/bin/env bash
# run.sh's handling of its first argument, run from a copy of the script beside stand-ins
# for the package installer, cmake, xvfb-run and the program (which prints what it got).
# run-sh-test.sh RUN_SH
set -euo pipefail
run_sh=$1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
checkout="$work/checkout"
mkdir -p "$checkout/tools" "$checkout/build-release/bin" "$work/path" "$work/caller/rigs"
cp "$run_sh" "$checkout/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$checkout/tools/install-packages.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/path/cmake"
printf '#!/bin/sh\n[ "$1" = -a ] && shift\nexec "$@"\n' >"$work/path/xvfb-run"
printf '#!/bin/sh\necho "bench=${SIMVISA_BENCH:-} options=$*"\n' >"$checkout/build-release/bin/sfp"
chmod +x "$checkout/tools/install-packages.sh" "$work/path/cmake" "$work/path/xvfb-run" \
    "$checkout/build-release/bin/sfp"
echo '{"bench": 1, "resources": []}' >"$work/caller/rigs/mine.json"
mkdir "$work/caller/folder.json"

failures=0
# expect STATUS STDOUT STDERR ARGUMENTS...: run.sh from the caller's folder, no display.
expect() {
    local status=$1 stdout=$2 stderr=$3
    shift 3
    local got_status=0
    (cd "$work/caller" && env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/path:$PATH" \
        SIMVISA_BENCH= "$checkout/run.sh" "$@") >"$work/out" 2>"$work/err" || got_status=$?
    local got_stdout got_stderr
    got_stdout="$(cat "$work/out")"
    got_stderr="$(grep -v '^No display' "$work/err" || true)"
    if [ "$got_status" != "$status" ] || [ "$got_stdout" != "$stdout" ] ||
       [ "$got_stderr" != "$stderr" ]; then
        echo "FAIL run.sh $*: status $got_status, stdout '$got_stdout', stderr '$got_stderr'" \
             "(wanted $status, '$stdout', '$stderr')" >&2
        failures=$((failures + 1))
    fi
}

# A path ending in .json that is no readable file stops run.sh before it builds anything.
expect 2 "" "run.sh: no such bench: /opt/rigs/new.json" /opt/rigs/new.json /n
expect 2 "" "run.sh: no such bench: rigs/missing.json" rigs/missing.json
expect 2 "" "run.sh: no such bench: folder.json" folder.json
# A bench is taken relative to the caller's folder; the rest goes to the program.
expect 0 "bench=$work/caller/rigs/mine.json options=/n /r" "" rigs/mine.json /n /r
# Anything else is an option of the program.
expect 0 "bench= options=/a GPIB0::9::INSTR" "" /a GPIB0::9::INSTR
expect 0 "bench= options=" ""

if [ "$(id -u)" -ne 0 ]; then
    cp "$work/caller/rigs/mine.json" "$work/caller/locked.json"
    chmod 000 "$work/caller/locked.json"
    expect 2 "" "run.sh: no such bench: locked.json" locked.json
fi

[ "$failures" -eq 0 ] || exit 1
echo "run.sh: every case passed"
