#!/usr/bin/env bash
# The README's "Scripting with PyVISA" section, run as written against the built library
# with Debian's PyVISA: the Python example, pyvisa-shell through PYVISA_LIBRARY, and the
# library named in ~/.pyvisarc.
# readme-pyvisa-test.sh README LIBSIMVISA BENCHES
set -euo pipefail
readme=$1 library=$2 benches=$3
# Only python gets the sanitizer runtime a sanitized build needs (LD_PRELOAD).
preload="${LD_PRELOAD:-}"
unset LD_PRELOAD
python() { LD_PRELOAD="$preload" /usr/bin/python3 "$@"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset SIMVISA_BENCH SIMVISA_LOG PYVISA_LIBRARY
failures=0
check() { # check WHAT EXPECTED_TEXT OUTPUT_FILE
    if ! grep -qF -- "$2" "$3"; then
        echo "FAIL $1: no '$2' in:" >&2
        cat "$3" >&2
        failures=$((failures + 1))
    fi
}

# The Python example, with the library's real path.
awk '/^```python/ { inside = 1; next } /^```/ { inside = 0 } inside' "$readme" |
    sed "s|/path/to/libsimvisa.so|$library|" >"$work/example.py"
[ -s "$work/example.py" ] || { echo "FAIL: no Python example in $readme" >&2; exit 1; }
(cd "$work" && python example.py) >"$work/example.out" 2>&1 || true
check "Python example" "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00" "$work/example.out"
check "Python example" "1,0,1" "$work/example.out"

# pyvisa-shell on the plain-GPIB bench, the library from PYVISA_LIBRARY.
printf 'list\nopen GPIB0::9::INSTR\nquery *IDN?\nclose\nexit\n' |
    (cd "$work" && SIMVISA_BENCH="$benches/gpib-switchbox.json" PYVISA_LIBRARY="$library" \
        python /usr/bin/pyvisa-shell) >"$work/shell.out" 2>&1 || true
check "pyvisa-shell" "GPIB0::9::INSTR" "$work/shell.out"
check "pyvisa-shell" "Response: KORVANE-TELLMAR,SWITCHBOX" "$work/shell.out"

# The library as PyVISA's default, from ~/.pyvisarc.
mkdir "$work/home"
awk '/^```ini/ { inside = 1; next } /^```/ { inside = 0 } inside' "$readme" |
    sed "s|/path/to/libsimvisa.so|$library|" >"$work/home/.pyvisarc"
(cd "$work" && HOME="$work/home" python -c \
    'import pyvisa; print(pyvisa.ResourceManager().list_resources())') >"$work/rc.out" 2>&1 || true
check "~/.pyvisarc" "GPIB-VXI0::72::INSTR" "$work/rc.out"

[ "$failures" -eq 0 ] || exit 1
echo "README's PyVISA section: every example works"
