#!/usr/bin/env bash
# The program starts on a large enough screen, and refuses a small one with error 4.
source "$(dirname "$0")/lib.sh"
program=$1
new_home

# A screen of the minimum size: the main window opens, and the desktop learns the file types.
for size in 1280x1024 1024x768; do
    start_xvfb "$size"
    "$program" &
    pid=$!
    wait_for_window '^Tev Varnok$' 30 >/dev/null || fail "no main window on a $size screen"
    screenshot "startup-$size"
    kill -0 "$pid" || fail "program ended on a $size screen"
    stop_program "$pid"
    stop_xvfb
done

[ -d "$HOME/.config/Tev Varnok" ] || fail "data folder not created"
[ -f "$HOME/.local/share/applications/tev-varnok.desktop" ] || fail "desktop entry not written"
[ -f "$HOME/.local/share/mime/packages/tev-varnok.xml" ] || fail "MIME package not written"

# Too small in one direction: error 4, and the program ends once it is dismissed.
for size in 1000x700 1023x768; do
    start_xvfb "$size"
    "$program" &
    pid=$!
    alert=$(wait_for_window 'Screen Too Small' 30) || fail "no error 4 on a $size screen"
    screenshot "small-screen-$size"
    if xdotool search --onlyvisible --name '^Tev Varnok$' >/dev/null 2>&1; then
        fail "main window opened on a $size screen"
    fi
    xdotool windowfocus --sync "$alert" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    wait_for_exit "$pid" 20 || { kill "$pid"; fail "program still running after error 4 was dismissed"; }
    stop_xvfb
done

echo "startup checks passed"
