#!/usr/bin/env bash
# Building again puts the shipped files back beside the program and leaves everything else there
# alone: a definition the user saved into bin/Instruments, a folder of their own, a layout.
set -euo pipefail
build=$1
source=$2
bin="$build/bin"
mine="user-$$"

restore() {
    rm -rf "$bin/Instruments/$mine.tevi" "$bin/Instruments/$mine" "$bin/Layouts/$mine.tevl" "$bin/$mine.txt"
    # Whatever happened above, the next test finds the shipped files as they are.
    cp "$source/instruments/"* "$bin/Instruments/"
    cp "$source/layouts/"* "$bin/Layouts/"
    cp "$source/resources/local.tevs" "$bin/"
}
trap restore EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -d "$bin/Instruments" ] && [ -d "$bin/Layouts" ] || fail "the build has no Instruments and Layouts beside the program"

echo "<InstrumentDefinition>the user's</InstrumentDefinition>" > "$bin/Instruments/$mine.tevi"
mkdir -p "$bin/Instruments/$mine"
echo "deeper" > "$bin/Instruments/$mine/deeper.tevi"
echo "<CustomLayout/>" > "$bin/Layouts/$mine.tevl"
echo "beside" > "$bin/$mine.txt"
# Shipped files out of date or gone, as after a change to them.
echo "stale" > "$bin/Instruments/gm-channel.tevi"
rm -f "$bin/Instruments/drum-pads.tevi" "$bin/Layouts/example.tevl"
echo "stale" > "$bin/local.tevs"

cmake --build "$build" --target tev_program_files > /dev/null

[ "$(cat "$bin/Instruments/$mine.tevi")" = "<InstrumentDefinition>the user's</InstrumentDefinition>" ] \
    || fail "the user's definition is gone or changed"
[ "$(cat "$bin/Instruments/$mine/deeper.tevi")" = "deeper" ] || fail "the user's folder is gone or changed"
[ "$(cat "$bin/Layouts/$mine.tevl")" = "<CustomLayout/>" ] || fail "the user's layout is gone or changed"
[ "$(cat "$bin/$mine.txt")" = "beside" ] || fail "a file beside the program is gone"
for shipped in "$source"/instruments/*; do
    cmp -s "$shipped" "$bin/Instruments/$(basename "$shipped")" || fail "$(basename "$shipped") was not refreshed"
done
for shipped in "$source"/layouts/*; do
    cmp -s "$shipped" "$bin/Layouts/$(basename "$shipped")" || fail "$(basename "$shipped") was not refreshed"
done
cmp -s "$source/resources/local.tevs" "$bin/local.tevs" || fail "local.tevs was not refreshed"
echo "program files checks passed"
