#!/usr/bin/env bash
# Closing the window when the console file cannot be written: the data folder is read-only (a
# read-only bind mount in a mount namespace of the program's own, which stops root too; where
# there is none, the console file is a link into a folder that is a plain file). Question 57 is
# shown while the program still runs; Retry asks again while the folder refuses, Escape (Quit
# Anyway) then ends it with the file as it was; Retry once the folder takes writes saves it.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$TEST_HOME"' EXIT

data="$HOME/.config/Tev Varnok"
mkdir -p "$data/.instance" "$HOME/work"
cp "$layout" "$HOME/work/keys.tevl"
console="$data/main_console.tevc"
console_seed="<Console><LayoutList><Layout><LayoutPath>$HOME/work/keys.tevl</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList></Console>"

# Whether this machine lets a process see a folder read-only, and writes then truly fail there.
probe="$HOME/probe"
mkdir -p "$probe"
if unshare -m --propagation private sh -c "mount --bind -o ro '$probe' '$probe' && ! touch '$probe/x'" 2>/dev/null; then
    mode=mount
else
    mode=link
fi
echo "exitsave: the data folder refuses writes by $mode"

# start_blocked NAME: the program on the console file, which it can read but not write. The
# single-instance folder stays writable: only the console file is meant to fail.
start_blocked() {
    echo "$console_seed" > "$HOME/seed.tevc"
    if [ "$mode" = mount ]; then
        cp "$HOME/seed.tevc" "$console"
        unshare -m --propagation private sh -c \
            'mount --bind "$1" "$1" && mount --bind "$1/.instance" "$1/.instance" &&
             mount -o remount,bind,ro "$1" && exec "$2"' sh "$data" "$program" 2>>"$HOME/program-$1.log" &
    else
        # The link names a file below "blocker", a plain file: no one can create anything there.
        rm -rf "$HOME/blocker" "$console"
        touch "$HOME/blocker"
        ln -s "$HOME/blocker/main_console.tevc" "$console"
        # Nothing to read there either: the layout comes by the command line.
        "$program" "$HOME/work/keys.tevl" 2>>"$HOME/program-$1.log" &
    fi
    pid=$!
    win=$(wait_for_window '^Tev Varnok' 30) || fail "$1: no main window"
    sleep 1
}

# The folder takes writes again, as after the user has made room.
unblock() {
    if [ "$mode" = mount ]; then
        nsenter -t "$pid" -m mount -o remount,bind,rw "$data" || fail "the folder could not be made writable"
    else
        rm -f "$HOME/blocker"
        mkdir "$HOME/blocker"
    fi
}

click_close() {
    local x width
    x=$(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1]}')
    width=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, s, "x"); print s[1]}')
    # A program still starting on a busy machine may miss the first click: again until it asks.
    for _ in 1 2 3; do
        xdotool mousemove $(( x + width - 16 )) 33 click 1
        wait_for_window '^Console File Not Saved$' 4 >/dev/null && return 0
    done
}

# expect_question NAME: question 57 is up, naming the console file, and the program still runs.
expect_question() {
    question=$(wait_for_window '^Console File Not Saved$' 10) || fail "$1: no question about the console file"
    sleep 0.5 # until the box takes keys
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended under the question"
    [ "$(xdotool search --onlyvisible --name '^Tev Varnok' 2>/dev/null | wc -l)" -ge 1 ] || fail "$1: the main window went first"
}

answer() { # answer KEY: the key to the question box, which then goes
    xdotool windowfocus --sync "$question" 2>/dev/null || true
    xdotool key --clearmodifiers "$1"
    for i in $(seq 150); do
        xdotool search --onlyvisible --name '^Console File Not Saved$' 2>/dev/null | grep -qx "$question" || return 0
        # A box that came up on a busy machine may not have had the keys yet: once more.
        if [ $(( i % 40 )) -eq 0 ]; then
            xdotool windowfocus --sync "$question" 2>/dev/null || true
            xdotool key --clearmodifiers "$1"
        fi
        sleep 0.1
    done
    fail "the question did not take $1"
}

expect_end() {
    wait_for_exit "$pid" 10 || fail "$1: still running ten seconds later"
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$1: ended with status $status"
}

start_xvfb 1280x1024

# First: Retry while the folder refuses asks again; Escape quits anyway, nothing written.
start_blocked quit
click_close
expect_question "close"
screenshot "exitsave-1-question"
answer Return
expect_question "after Retry"
answer Escape
expect_end "Quit Anyway"
if [ "$mode" = mount ]; then
    [ "$(cat "$console")" = "$console_seed" ] || fail "the read-only console file changed"
else
    [ -L "$console" ] && [ ! -e "$HOME/blocker/main_console.tevc" ] || fail "something was written through the link"
fi
[ -z "$(find "$data" -maxdepth 1 -name '.*.tev-save-*')" ] || fail "a temporary file was left"

# Second: the folder takes writes again while the question is up; Retry saves and the program ends.
start_blocked retry
click_close
expect_question "close again"
unblock
answer Return
screenshot "exitsave-2-after-retry"
expect_end "Retry"
saved="$console"
[ "$mode" = link ] && saved="$HOME/blocker/main_console.tevc"
[ "$(cat "$saved")" != "$console_seed" ] || fail "Retry did not write the console file"
grep -q "<LayoutPath>$HOME/work/keys.tevl</LayoutPath>" "$saved" || fail "the saved console file lost the layout"
[ "$mode" = mount ] || [ -L "$console" ] || fail "the link was replaced"

stop_xvfb
echo "exit save checks passed"
