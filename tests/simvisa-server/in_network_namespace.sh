#!/bin/sh
# Runs a command in a network namespace of its own, with only the loopback
# interface up, so that it may listen on port 111 without touching the
# machine's. Exits 77 (a skipped test) where no namespace can be made.
if ! unshare --net true 2>/dev/null; then
    echo "SKIP: cannot make a network namespace here (unshare --net needs root or user namespaces); the VXI-11 real-client cases need a private port 111"
    exit 77
fi
exec unshare --net sh -c 'ip link set lo up && exec "$@"' sh "$@"
