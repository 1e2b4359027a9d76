# Sourced by the benchmark scripts: sfp_ensure_display gives them an X server.
# With DISPLAY set it is used as it is; otherwise a private Xvfb is started on a
# free display number (chosen by Xvfb itself) and stopped when the script exits.

sfp_xvfb_pid=""

sfp_stop_xvfb() {
    if [ -n "$sfp_xvfb_pid" ]; then
        kill "$sfp_xvfb_pid" 2>/dev/null || true
        wait "$sfp_xvfb_pid" 2>/dev/null || true
        sfp_xvfb_pid=""
    fi
}

sfp_ensure_display() {
    if [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (package xvfb)" >&2; return 1; }
    local number_file
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
    sfp_xvfb_pid=$!
    trap sfp_stop_xvfb EXIT
    local waited=0
    while [ ! -s "$number_file" ] && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    local number
    number="$(tr -dc '0-9' <"$number_file")"
    rm -f "$number_file"
    if [ -z "$number" ]; then
        echo "Xvfb did not start" >&2
        sfp_stop_xvfb
        return 1
    fi
    export DISPLAY=":$number"
}

# Qt wants a private runtime folder.
sfp_ensure_runtime_dir() {
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR:-}" ]; then
        XDG_RUNTIME_DIR="$(mktemp -d)"
        chmod 700 "$XDG_RUNTIME_DIR"
        export XDG_RUNTIME_DIR
    fi
}
