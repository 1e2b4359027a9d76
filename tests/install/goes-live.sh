#!/usr/bin/env bash
# Starts an installed sfp headless on the simulated switchbox, shows the status panel and
# exits through the menu. Passes when the program went live: its driver session asked the
# switchbox "*IDN?" and read the card's relays, and the program ended with status 0.
# goes-live.sh PROGRAM VISA_LIBRARY BENCH
set -euo pipefail
if [ $# -ne 3 ]; then
    echo "usage: goes-live.sh PROGRAM VISA_LIBRARY BENCH" >&2
    exit 2
fi
program=$1 visa=$2 bench=$3
for file in "$program" "$visa" "$bench"; do
    [ -f "$file" ] || { echo "goes-live.sh: not installed: $file" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
trace="$work/visa.log"
status_panel=32778
exit_command=32779

status=0
(cd "$work" && env -u SFP_DRIVER_LIBRARY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
    SFP_VISA_LIBRARY="$visa" SIMVISA_BENCH="$bench" SIMVISA_LOG="$trace" \
    SFP_AUTOMATION="$status_panel,$exit_command" timeout 30 "$program") >"$work/output" 2>&1 ||
    status=$?
if [ "$status" -ne 0 ]; then
    echo "goes-live.sh: $program ended with status $status" \
         "(124: still running after 30 s, e.g. a message box waiting)" >&2
    cat "$work/output" >&2
    exit 1
fi
for message in '"*IDN?\n"' '"ROUT:CLOS? (@1('; do
    if ! grep -F " viWrite " "$trace" 2>/dev/null | grep -qF "$message"; then
        echo "goes-live.sh: $program did not go live: no $message in the VISA trace" >&2
        cat "$trace" >&2 2>/dev/null || true
        exit 1
    fi
done
echo "goes-live.sh: $program went live on $bench"
