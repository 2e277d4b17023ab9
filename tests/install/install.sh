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
# Without --instruments it checks the definitions beside it, whatever the user's own folder holds.
export HOME="$root/home"
unset XDG_DATA_HOME
mkdir -p "$HOME/.local/share/tev-varnok/Instruments"
sed 's/TEVX-GM-CHANNEL/MINE/' "$prefix/lib/tev-varnok/Instruments/gm-channel.tevi" \
    > "$HOME/.local/share/tev-varnok/Instruments/mine.tevi"
shipped=$(find "$prefix/lib/tev-varnok/Instruments" -name '*.tevi' | wc -l)
out=$("$prefix/bin/tevtool" check 2>/dev/null)
case "$out" in
    "ok $prefix/lib/tev-varnok/Instruments: $shipped instruments, "*) ;;
    *) echo "FAIL: installed tevtool check said: $out" >&2; exit 1 ;;
esac
echo "install checks passed"
