#!/usr/bin/env bash
# CPU cost of continuous update on an idle main panel: the real program under
# an X server (Xvfb, started here when there is no display) with continuous
# update on, against the same program with it off, both run at the same time
# on the simulated switchbox for the same stretch, nothing changing. Each
# one's CPU time (user + system, /proc/PID/stat) over the stretch, as a share
# of one core. Prints the TABLE row perf/run-all.sh collects.
#   perf/app/polling-cpu.sh BIN_DIR [SECONDS]
# Continuous update is turned on by choosing its menu command through
# SFP_AUTOMATION (id 32773); another switch can be given instead as variables
# in SFP_POLLING_ON_ENV, e.g. SFP_POLLING_ON_ENV="SFP_AUTOMATION=32773".
# The simulated VISA library's trace tells whether the program really polls:
# a run in which the "on" program reads no relays is reported as not measured.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:?usage: perf/app/polling-cpu.sh BIN_DIR [SECONDS]}" && pwd)"
seconds="${2:-60}"
settle=3
on_env="${SFP_POLLING_ON_ENV:-SFP_AUTOMATION=32773}"
. "$here/../display.sh"
sfp_ensure_runtime_dir
sfp_ensure_display

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    sfp_stop_xvfb
}
trap cleanup EXIT

start_program() { # name, extra variables...
    local name="$1"
    shift
    env QT_QPA_PLATFORM=xcb SFP_VISA_LIBRARY="$bin/libsimvisa.so" \
        SIMVISA_BENCH="$here/../../benches/default.json" SIMVISA_LOG="$work/$name.log" \
        "$@" "$bin/sfp" >"$work/$name.out" 2>&1 &
    pids+=($!)
}

# utime + stime in clock ticks (fields 14 and 15, after the parenthesised name).
cpu_ticks() {
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

relay_reads() {
    grep -c 'ROUT:CLOS?' "$1" 2>/dev/null || true
}

# shellcheck disable=SC2086 # the switch is a list of variables
start_program on $on_env
start_program off
sleep "$settle"
for pid in "${pids[@]}"; do
    [ -d "/proc/$pid" ] || { echo "polling-cpu: the program ended early:" >&2; cat "$work"/*.out >&2; exit 1; }
done
on_start=$(cpu_ticks "${pids[0]}")
off_start=$(cpu_ticks "${pids[1]}")
on_reads_start=$(relay_reads "$work/on.log")
off_reads_start=$(relay_reads "$work/off.log")
sleep "$seconds"
on_end=$(cpu_ticks "${pids[0]}")
off_end=$(cpu_ticks "${pids[1]}")
on_reads=$(($(relay_reads "$work/on.log") - on_reads_start))
off_reads=$(($(relay_reads "$work/off.log") - off_reads_start))
ticks=$(getconf CLK_TCK)

figure="continuous update on vs off, idle main panel, CPU of one core over ${seconds} s (Xvfb)"
if [ "$on_reads" -eq 0 ]; then
    echo "polling-cpu: the program with continuous update on read no relays in ${seconds} s:" \
         "continuous update did not turn on (${on_env})" >&2
    printf 'TABLE\t%s\tnot measured\t-\t-\n' "$figure"
    exit 0
fi
awk -v on=$((on_end - on_start)) -v off=$((off_end - off_start)) -v hz="$ticks" \
    -v s="$seconds" -v reads="$on_reads" -v offreads="$off_reads" -v figure="$figure" 'BEGIN {
    on_share = 100 * on / hz / s; off_share = 100 * off / hz / s
    printf "on: %d relay reads, %.3f %% of a core; off: %d relay reads, %.3f %% (target: on at most 0.25 %%)\n",
           reads, on_share, offreads, off_share
    ratio = off > 0 ? sprintf("%.2f", on / off) : "-"
    printf "TABLE\t%s\t%.3f %%\t%.3f %%\t%s\n", figure, on_share, off_share, ratio
}'
