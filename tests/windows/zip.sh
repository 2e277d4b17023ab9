#!/usr/bin/env bash
# The Windows package as a user gets it: one folder with the program, tevtool, local.tevs and the
# shipped Instruments and Layouts, nothing else, and a tevtool in it that runs from there alone.
#   zip.sh WINE-RUN BUILD PACKAGE-NAME VERSION
set -euo pipefail
wine_run="$1"
build="$(realpath "$2")"
name="$3"
version="$4"
source="$(cd "$(dirname "$0")/../.." && pwd)"
zip="$build/$name.zip"
unpacked="$build/test-output/zip"

cmake --build "$build" --target windows_zip >/dev/null
[ -f "$zip" ] || { echo "FAIL: no $zip"; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Its entries, files only, against what the sources ship.
expected="$(
    {
        printf '%s\n' "$name/tev-varnok.exe" "$name/tevtool.exe" "$name/local.tevs"
        (cd "$source/instruments" && find . -type f | sed "s|^\./|$name/Instruments/|")
        (cd "$source/layouts" && find . -type f | sed "s|^\./|$name/Layouts/|")
    } | sort
)"
actual="$(cmake -E tar tf "$zip" | grep -v '/$' | sort)"
if [ "$actual" != "$expected" ]; then
    fail "the package holds other files than it should:"
    diff <(echo "$expected") <(echo "$actual") || true
fi

rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
cmp -s "$unpacked/$name/local.tevs" "$source/resources/local.tevs" || fail "local.tevs differs from the shipped table"

# Unpacked somewhere else than the build, tevtool finds its own files beside it.
tool="$unpacked/$name/tevtool.exe"
run() { (cd "$unpacked" && bash "$wine_run" "$build/wine" "$@" </dev/null 2>&1 | tr -d '\r'); }
shown="$(run "$tool" --version)"
[ "$shown" = "tevtool $version" ] || fail "tevtool --version printed [$shown], expected [tevtool $version]"

checked="$(run "$tool" check)" || fail "tevtool check failed: $checked"
definitions="$(find "$source/instruments" -name '*.tevi' | wc -l)"
grep -q "^ok .*: $definitions instruments" <<<"$checked" ||
    fail "tevtool check did not load the $definitions shipped definitions: $checked"

[ "$failures" -eq 0 ] && echo "zip: $name.zip holds the program and its files, and runs unpacked"
exit "$((failures > 0))"
