#!/usr/bin/env bash
# Builds Release (in build-release), runs every benchmark and prints one table:
# figure, ours, peer, ratio (median of the paired ratios, smallest-largest).
#   perf/run-all.sh [--pairs N] [--rounds N] [--polling-seconds N]
# --pairs: start-up pairs per platform (default 31); --rounds: processes per
# scale factor for the on-screen paints (default 5); --polling-seconds: the
# continuous-update stretch (default 60; 0 leaves it out). Each benchmark's own
# output goes to a log folder, named at the end. Without a display the
# benchmarks that need an X server get a private Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
pairs=31
rounds=5
polling=60
while [ $# -gt 0 ]; do
    case "$1" in
    --pairs) pairs="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --polling-seconds) polling="$2"; shift 2 ;;
    *) echo "usage: perf/run-all.sh [--pairs N] [--rounds N] [--polling-seconds N]" >&2; exit 2 ;;
    esac
done

"$root/tools/install-packages.sh"
build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target sfp simvisa kvq7315s_32 perf_app perf_app_twin perf_driver \
    perf_panels perf_simvisa >/dev/null
bin="$build/bin"

. "$root/perf/display.sh"
sfp_ensure_runtime_dir
sfp_ensure_display
logs="$(mktemp -d "${TMPDIR:-/tmp}/sfp-benchmarks-XXXXXX")"

run() { # log name, command...
    local name="$1"
    shift
    echo "running $name ..." >&2
    if ! "$@" >"$logs/$name.log" 2>&1; then
        echo "$name failed; its output:" >&2
        cat "$logs/$name.log" >&2
        exit 1
    fi
}

run simvisa "$bin/perf_simvisa"
run driver "$bin/perf_driver"
run app-offscreen "$bin/perf_app" --platform=offscreen --pairs="$pairs"
run app-xvfb "$bin/perf_app" --platform=xcb --pairs="$pairs"
run panels "$root/perf/panels/run.sh" "$bin" "$rounds"
if [ "$polling" -gt 0 ]; then
    run polling "$root/perf/app/polling-cpu.sh" "$bin" "$polling"
fi

echo
echo "| figure | ours | peer | ratio |"
echo "| --- | --- | --- | --- |"
cat "$logs"/app-offscreen.log "$logs"/app-xvfb.log "$logs"/driver.log "$logs"/simvisa.log \
    "$logs"/panels.log "$logs"/polling.log 2>/dev/null |
    awk -F'\t' '$1 == "TABLE" { printf "| %s | %s | %s | %s |\n", $2, $3, $4, $5 }'
echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg);" \
     "each benchmark's output in $logs"
