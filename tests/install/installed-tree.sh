#!/usr/bin/env bash
# Installs the build into an empty prefix and checks what a user gets: every file in its
# place, a desktop entry and metainfo the validators accept, and the installed program
# going live on the installed default bench.
# installed-tree.sh BUILD_DIR BINDIR LIBDIR DATADIR MANDIR APP_ID (folders relative to the prefix)
set -euo pipefail
if [ $# -ne 6 ]; then
    echo "usage: installed-tree.sh BUILD_DIR BINDIR LIBDIR DATADIR MANDIR APP_ID" >&2
    exit 2
fi
build=$1 bindir=$2 libdir=$3 datadir=$4 mandir=$5 app_id=$6
here="$(cd "$(dirname "$0")" && pwd)"

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

missing=0
expect() {
    if [ ! -f "$prefix/$1" ]; then
        echo "installed-tree.sh: not installed: $1" >&2
        missing=1
    fi
}
expect "$bindir/sfp"
expect "$bindir/sfpctl"
expect "$bindir/simvisa-server"
expect "$libdir/sfp/libkvq7315s_32.so"
expect "$libdir/libsimvisa.so"
expect "$datadir/sfp/kvq7315s.hlp"
expect "$datadir/sfp/benches/default.json"
expect "$datadir/applications/$app_id.desktop"
expect "$datadir/metainfo/$app_id.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    expect "$datadir/icons/hicolor/${size}x$size/apps/$app_id.png"
done
for page in sfp sfpctl simvisa-server; do
    expect "$mandir/man1/$page.1.gz"
done
[ "$missing" -eq 0 ] || exit 1

desktop-file-validate "$prefix/$datadir/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/$datadir/metainfo/$app_id.metainfo.xml" >/dev/null
"$here/goes-live.sh" "$prefix/$bindir/sfp" "$prefix/$libdir/libsimvisa.so" \
    "$prefix/$datadir/sfp/benches/default.json"
