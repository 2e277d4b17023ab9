#!/usr/bin/env bash
# Checks a built Debian package: its control fields, that every file is where the FHS puts it,
# owned by root and stripped, that the extracted tevtool works on the extracted example layout,
# and lintian's verdict: no error, and every warning one the README lists with its reason.
#   tests/install/deb.sh PACKAGE.deb
set -euo pipefail
deb=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^set(TEV_FILE_VERSION "\(.*\)")$/\1/p' "$source_dir/CMakeLists.txt")
[ "$(basename "$deb")" = "tev-varnok_${version}_$(dpkg --print-architecture).deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tev-varnok ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
depends=$(field Depends)
# What shlibdeps finds, and the X libraries the framework opens at run time.
for library in libc6 libstdc++6 libfreetype6 libasound2 libpugixml1v5 libx11-6 libxext6 libxcursor1 libxinerama1 \
               libxrandr2 libxrender1; do
    grep -q "\b$library\b" <<< "$depends" || fail "Depends lacks $library: $depends"
done
grep -q 'xdg-utils' <<< "$(field Recommends)" && grep -q 'zenity | kdialog' <<< "$(field Recommends)" \
    || fail "Recommends: $(field Recommends)"

# Every file below usr/bin or usr/share, owned by root.
dpkg-deb -c "$deb" > "$root/contents"
awk '{print $6}' "$root/contents" | grep -v '^\./$' | grep -v '^\./usr/$' | grep -Ev '^\./usr/(bin|share)/' \
    && fail "files outside usr/bin and usr/share"
awk '$2 != "root/root" {print}' "$root/contents" | grep . && fail "files not owned by root"

dpkg-deb -x "$deb" "$root/x"
usr="$root/x/usr"
for f in bin/tev-varnok bin/tevtool share/tev-varnok/local.tevs share/tev-varnok/Instruments/gm-channel.tevi \
         share/tev-varnok/Layouts/example.tevl share/applications/tev-varnok.desktop share/mime/packages/tev-varnok.xml \
         share/metainfo/org.tevvarnok.TevVarnok.metainfo.xml share/man/man1/tev-varnok.1.gz share/man/man1/tevtool.1.gz \
         share/doc/tev-varnok/copyright share/doc/tev-varnok/changelog.gz share/icons/hicolor/64x64/apps/tev-varnok.png; do
    [ -f "$usr/$f" ] || fail "$f is not in the package"
done
for program in tev-varnok tevtool; do
    ! readelf -S "$usr/bin/$program" | grep -q '\.symtab' || fail "$program is not stripped"
done

# The extracted command runs where it was extracted and finds its files there.
out=$("$usr/bin/tevtool" check "$usr/share/tev-varnok/Layouts/example.tevl" 2>/dev/null) || fail "extracted tevtool failed: $out"
case "$out" in
    "ok $usr/share/tev-varnok/Layouts/example.tevl: example, "*) ;;
    *) fail "extracted tevtool said: $out" ;;
esac
out=$("$usr/bin/tevtool" check 2>/dev/null) || fail "extracted tevtool check failed: $out"
case "$out" in
    "ok $usr/share/tev-varnok/Instruments: "*) ;;
    *) fail "extracted tevtool check said: $out" ;;
esac

lintian --tag-display-limit 0 --info "$deb" > "$root/lintian" 2>&1 || true
cat "$root/lintian"
grep -q '^E: ' "$root/lintian" && fail "lintian reports errors"
# The README's list of accepted warnings: lines "- `tag`: reason" below its lintian heading.
accepted=$(sed -n '/^### lintian/,/^#/p' "$source_dir/README.md" | sed -n 's/^- `\([a-z0-9-]*\)`.*/\1/p')
for tag in $(sed -n 's/^W: tev-varnok[^:]*: \([a-z0-9-]*\).*/\1/p' "$root/lintian" | sort -u); do
    grep -qx "$tag" <<< "$accepted" || fail "lintian warning $tag is neither fixed nor listed in the README"
done
echo "package checks passed"
