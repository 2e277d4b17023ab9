#!/usr/bin/env bash
# Installs the build into a scratch root and checks the installation as the desktop and the FHS
# expect it: where each file is, that the desktop's own validators accept the entry, the MIME
# package and the metainfo, that the file types are known by name, and that the installed commands
# find their files.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr/local > /dev/null
prefix="$root/usr/local"
data="$prefix/share/tev-varnok"
for f in bin/tev-varnok bin/tevtool share/tev-varnok/local.tevs share/tev-varnok/Instruments/gm-channel.tevi \
         share/tev-varnok/Layouts/example.tevl share/applications/tev-varnok.desktop \
         share/mime/packages/tev-varnok.xml share/metainfo/org.tevvarnok.TevVarnok.metainfo.xml \
         share/man/man1/tev-varnok.1.gz share/man/man1/tevtool.1.gz \
         share/doc/tev-varnok/copyright share/doc/tev-varnok/changelog.gz \
         share/icons/hicolor/64x64/apps/tev-varnok.png share/icons/hicolor/64x64/mimetypes/application-x-tev-layout.png; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# Real programs on the path, and nothing of the program's below lib/.
for command in tev-varnok tevtool; do
    [ -f "$prefix/bin/$command" ] && [ ! -L "$prefix/bin/$command" ] || fail "bin/$command is not a program file"
done
[ ! -e "$prefix/lib/tev-varnok" ] || fail "files were installed below lib/"

# The desktop entry starts whatever tev-varnok is on the path: right for any prefix and DESTDIR.
entry="$prefix/share/applications/tev-varnok.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejected the entry"
for line in 'Exec=tev-varnok %F' 'TryExec=tev-varnok' 'StartupWMClass=Tev Varnok' \
            'MimeType=application/x-tev-instrument;application/x-tev-layout;'; do
    grep -qxF "$line" "$entry" || fail "the desktop entry lacks '$line'"
done
grep -q '^Keywords=' "$entry" && grep -q '^GenericName=' "$entry" || fail "the desktop entry lacks Keywords or GenericName"

appstreamcli validate --no-net "$prefix/share/metainfo/org.tevvarnok.TevVarnok.metainfo.xml" \
    || fail "appstreamcli rejected the metainfo"
grep -q '<launchable type="desktop-id">tev-varnok.desktop</launchable>' "$prefix"/share/metainfo/*.xml \
    || fail "the metainfo does not name the desktop entry"

# The MIME package compiles, and the types are named by file name and, for a file without the
# usual name, by its root element.
update-mime-database -V "$prefix/share/mime" > "$root/mime.log" 2>&1 || { cat "$root/mime.log" >&2; fail "update-mime-database"; }
! grep -qi 'error\|warning' "$root/mime.log" || { cat "$root/mime.log" >&2; fail "update-mime-database complained"; }
for root_and_type in "InstrumentDefinition application/x-tev-instrument" "CustomLayout application/x-tev-layout" \
                     "Console application/x-tev-console"; do
    grep -qxF " $root_and_type" "$prefix/share/mime/XMLnamespaces" || fail "no root-element rule: $root_and_type"
done
mkdir -p "$root/files"
cp "$data/Instruments/gm-channel.tevi" "$data/Layouts/example.tevl" "$root/files/"
printf '<?xml version="1.0"?>\n<Console></Console>\n' > "$root/files/main_console.tevc"
cp "$data/Layouts/example.tevl" "$root/files/example-without-extension"
for file_and_type in "gm-channel.tevi application/x-tev-instrument" "example.tevl application/x-tev-layout" \
                     "main_console.tevc application/x-tev-console" "example-without-extension application/x-tev-layout"; do
    set -- $file_and_type
    found=$(env -u XDG_CURRENT_DESKTOP XDG_DATA_HOME="$root/nohome" XDG_DATA_DIRS="$prefix/share:/usr/share" \
            xdg-mime query filetype "$root/files/$1")
    [ "$found" = "$2" ] || fail "xdg-mime says $1 is '$found', not $2"
done

# Both manual pages render without a warning.
for page in tev-varnok tevtool; do
    warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
done

# --help and --version need no display and start no instance.
for option in --help -h --version -V; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$root/help-home" "$prefix/bin/tev-varnok" $option 2>/dev/null) \
        || fail "tev-varnok $option without a display failed"
    [ -n "$out" ] || fail "tev-varnok $option printed nothing"
done
[ ! -e "$root/help-home" ] || fail "tev-varnok --help wrote into the home folder: $(find "$root/help-home")"

# Started from the path, the command finds the definitions and layout in share/.
out=$("$prefix/bin/tevtool" check "$data/Layouts/example.tevl" 2>/dev/null)
case "$out" in
    "ok "*"example.tevl: example, "*) ;;
    *) fail "installed tevtool said: $out" ;;
esac
# Without --instruments it checks the shipped definitions, whatever the user's own folder holds.
export HOME="$root/home"
unset XDG_DATA_HOME
mkdir -p "$HOME/.local/share/tev-varnok/Instruments"
sed 's/TEVX-GM-CHANNEL/MINE/' "$data/Instruments/gm-channel.tevi" > "$HOME/.local/share/tev-varnok/Instruments/mine.tevi"
shipped=$(find "$data/Instruments" -name '*.tevi' | wc -l)
out=$("$prefix/bin/tevtool" check 2>/dev/null)
case "$out" in
    "ok $data/Instruments: $shipped instruments, "*) ;;
    *) fail "installed tevtool check said: $out" ;;
esac
echo "install checks passed"
