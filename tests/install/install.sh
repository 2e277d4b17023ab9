#!/usr/bin/env bash
# Installs the build into a scratch root and checks that the installed commands find their files.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr/local > /dev/null
prefix="$root/usr/local"
for f in bin/tev-varnok bin/tevtool lib/tev-varnok/local.tevs lib/tev-varnok/Instruments/gm-channel.tevi \
         lib/tev-varnok/Layouts/example.tevl share/applications/tev-varnok.desktop \
         share/icons/hicolor/64x64/apps/tev-varnok.png share/icons/hicolor/64x64/mimetypes/application-x-tev-layout.png; do
    [ -e "$prefix/$f" ] || { echo "FAIL: $f is not installed" >&2; exit 1; }
done
grep -q '^Exec="/usr/local/bin/tev-varnok" %F$' "$prefix/share/applications/tev-varnok.desktop" \
    || { echo "FAIL: the desktop entry does not start the installed program" >&2; exit 1; }

# Started through the link on the path, the command finds the definitions and layout beside it.
out=$("$prefix/bin/tevtool" check "$prefix/lib/tev-varnok/Layouts/example.tevl" 2>/dev/null)
case "$out" in
    "ok "*"example.tevl: example, "*) ;;
    *) echo "FAIL: installed tevtool said: $out" >&2; exit 1 ;;
esac
echo "install checks passed"
