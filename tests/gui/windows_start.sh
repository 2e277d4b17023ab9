#!/usr/bin/env bash
# The Windows program under Wine: it opens the layout named on its command line, shows it, and a
# second start hands its own layout over to it. Usage: windows_start.sh PROGRAM.exe LAYOUT
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
layout=$(realpath "$2")
new_home
log=$HOME/log

# A Wine of the check's own below the temporary home: its registry, its AppData and its
# single-instance lock are nobody else's.
export WINEPREFIX=$HOME/wine WINEDEBUG=-all
finish() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    stop_xvfb
    rm -rf "$TEST_HOME"
}
trap finish EXIT

start_xvfb 1280x1024
# Started apart from the caller's pipes: Wine's services outlive every program they serve.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || fail "no Wine server"
WINEDLLOVERRIDES="mscoree,mshtml=" wine wineboot -i </dev/null >/dev/null 2>&1 || fail "Wine did not start"

program_windows() { xdotool search --onlyvisible --name '^Tev Varnok( |$)' 2>/dev/null | wc -l; }

# wait_for_title WINDOW TITLE SECONDS
wait_for_title() {
    for _ in $(seq $(( $3 * 10 ))); do
        [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# A path relative to where it is started, as typed in a console.
cd "$(dirname "$(dirname "$layout")")"
wine "$program" "$(basename "$(dirname "$layout")")/$(basename "$layout")" </dev/null >"$log" 2>&1 &
first=$!
# Wine's server ends it with the check.
disown "$first"
win=$(wait_for_window '^Tev Varnok - example$' 60) || fail "no window titled with the example layout"
[ "$(program_windows)" -eq 1 ] || fail "more than one program window"
grep -q "single-instance channel" "$log" && fail "the first start says it runs without a hand-over"
screenshot windows-start-example
sleep 1
import -window "$win" "$HOME/before.png" || fail "no picture of the window"

# From another folder, a layout whose name and folder hold blanks.
mkdir -p "$HOME/My Layouts"
cp "$layout" "$HOME/My Layouts/Bass Lines.tevl"
cd "$HOME"
timeout 60 wine "$program" "My Layouts/Bass Lines.tevl" </dev/null >>"$log" 2>&1 \
    || fail "the second start did not end at once (status $?)"
wait_for_title "$win" "Tev Varnok - Bass Lines" 30 || fail "the running program did not open the handed-over layout"
[ "$(program_windows)" -eq 1 ] || fail "the second start opened a window of its own"
kill -0 "$first" || fail "the first program ended"
screenshot windows-start-handed-over
# What the window shows changed too, not only its title: a window that never repaints (as the
# framework's Windows windows under Wine would without a vertical blank) keeps its first picture.
import -window "$win" "$HOME/after.png" || fail "no picture of the window"
changed=$(compare -metric AE "$HOME/before.png" "$HOME/after.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the window still shows what it showed before the hand-over"

# A start-up box keeps the first start inside its start-up: a second start made then still hands
# its layout over, and the layout opens. The first program and Wine's services end for a fresh start.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1 || fail "no Wine server for the second program"
wine wineboot </dev/null >/dev/null 2>&1 || fail "Wine did not start again"
cp "$layout" "$HOME/My Layouts/Drum Kit.tevl"
wine "$program" "Missing Layout.tevl" </dev/null >>"$log" 2>&1 &
disown $!
box=$(wait_for_window '^Files Not Opened$' 60) || fail "no box for a file that does not exist"
win=$(wait_for_window '^Tev Varnok( |$)' 30) || fail "no program window behind the box"
timeout 60 wine "$program" "My Layouts/Drum Kit.tevl" </dev/null >>"$log" 2>&1 \
    || fail "the second start did not end at once while a box was open (status $?)"
[ "$(program_windows)" -eq 1 ] || fail "the second start opened a window of its own while a box was open"
# The box's own modal loop runs the hand-over: the layout opens behind the box.
wait_for_title "$win" "Tev Varnok - Drum Kit" 30 || fail "the layout handed over while a box was open did not open"
xdotool search --onlyvisible --name '^Files Not Opened$' >/dev/null 2>&1 || fail "the box closed by itself"
screenshot windows-start-box
xdotool windowfocus --sync "$box" key Return 2>/dev/null || fail "the box could not be answered"
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Files Not Opened$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Files Not Opened$' >/dev/null 2>&1 && fail "the box stayed after Return"
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - Drum Kit" ] || fail "the layout did not stay open"
screenshot windows-start-box-answered

echo "windows start checks passed"
