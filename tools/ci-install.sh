#!/usr/bin/env bash
# CI: the program built as a user builds it (Release, warnings as errors), installed into
# an empty prefix and started there; then the Debian package: built, installed with dpkg,
# started again, removed, and checked by lintian.
# tools/ci-install.sh (as root, or with sudo for dpkg)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh

build=build-install
jobs="${SFP_JOBS:-$(nproc)}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

step() { echo "== ci-install: $*"; }
fail() {
    echo "ci-install: $*" >&2
    exit 1
}

step "Release build, warnings as errors"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSFP_WERROR=ON -DCMAKE_INSTALL_PREFIX=/usr \
    >/dev/null
cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

step "install into an empty prefix, validate, start the installed program"
ctest --test-dir "$build" -R '^install_tree_goes_live$' --output-on-failure

step "Debian package"
rm -f "$build"/sfp_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
packages=("$build"/sfp_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single package"
package="${packages[0]}"
dpkg-deb --info "$package"

if dpkg-query -W -f='${Status}' sfp 2>/dev/null | grep -q 'ok installed'; then
    fail "a package sfp is installed already; not replacing it"
fi
removed=yes
trap '[ "$removed" = yes ] || "${as_root[@]}" dpkg -r sfp >/dev/null' EXIT

step "dpkg -i, start the packaged program"
"${as_root[@]}" dpkg -i "$package"
removed=no
mapfile -t files < <(dpkg-query -L sfp)
packaged() { printf '%s\n' "${files[@]}" | grep -m1 -e "$1" || fail "not in the package: $1"; }
tests/install/goes-live.sh "$(packaged '/bin/sfp$')" "$(packaged '/libsimvisa\.so$')" \
    "$(packaged '/sfp/benches/default\.json$')"
desktop-file-validate "$(packaged '/applications/.*\.desktop$')"
appstreamcli validate --no-net "$(packaged '/metainfo/.*\.metainfo\.xml$')" >/dev/null

step "dpkg -r"
"${as_root[@]}" dpkg -r sfp
removed=yes
for file in "${files[@]}"; do
    [ -d "$file" ] || [ ! -e "$file" ] || fail "left behind by dpkg -r: $file"
done
# Removed, not yet purged: dpkg keeps the record while the package has a postrm.
status="$(dpkg-query -W -f='${Status}' sfp 2>/dev/null || true)"
case "$status" in
    "" | *not-installed | "deinstall ok config-files") ;;
    *) fail "dpkg -r left the package as: $status" ;;
esac
"${as_root[@]}" dpkg -P sfp

step "lintian"
lintian --fail-on error "$package"
echo "ci-install: every check passed"
