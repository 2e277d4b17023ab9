#!/bin/bash
# A surface plugged in while the program runs: the program starts without it and says it waits,
# the device comes, the handshake and the full refresh follow, turns reach the synth, and the MIDI
# monitor (opened with its button) shows them in the surface's and the synth's words.
# live.sh SESSION STRINGS
source "$(dirname "$0")/lib.sh"
session=$1
strings=$2
new_home
start_xvfb 1280x1024
work=$(mktemp -d)
out="$work/out.txt"
mkfifo "$work/in"
"$session" "$work" "$strings" <"$work/in" >"$out" 2>"$work/err.txt" &
pid=$!
exec 3>"$work/in"
send() { echo "$*" >&3; }
# await TEXT SECONDS: true once a line of the session's output is TEXT (a fixed string, whole).
# The alert's beep reaches standard output as a bell character, which does not count.
await() {
    for _ in $(seq $(( $2 * 10 ))); do
        tr -d '\a' <"$out" | grep -qxF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
# One alert lists every port that is missing at start; the program then waits for them.
alert=$(wait_for_window '^MIDI Ports Not Available' 30) || fail "no alert of the missing ports"
sleep 0.5
screenshot live-alert
xdotool windowfocus --sync "$alert" 2>/dev/null || true
xdotool key --clearmodifiers Return
await ready 10 || fail "the session did not start: $(cat "$out" "$work/err.txt" | head -n 5)"
main=$(wait_for_window '^Tev Varnok live session' 30) || fail "no session window"
sleep 1
xdotool search --onlyvisible --name '^MIDI Ports Not Available' >/dev/null 2>&1 && fail "a second alert"

send status
await "status Surface: waiting for Tev Live" 10 || fail "no waiting status: $(grep ^status "$out")"
grep -q "^sent Tev Live" "$out" && fail "sent to a surface that is not there"
screenshot live-waiting

send plug
# The query, the answer, then the refresh (its last message sets the surface's flag).
await "sent Tev Live F0 00 00 66 17 00 F7" 10 || fail "no identity query once the surface came"
await "sent Tev Live F0 00 00 66 17 21 00 F7" 10 || fail "no refresh after the handshake"
send status
await "status Surface: connected" 10 || fail "not connected: $(grep ^status "$out" | tail -n1)"

# The "MIDI…" button beside "About…" opens the monitor; what comes next is listed there.
read -r x y < <(xdotool getwindowgeometry "$main" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
xdotool mousemove $(( x + 119 )) $(( y + 43 + 20 )) click 1
monitor=$(wait_for_window '^MIDI Monitor' 10) || fail "no monitor window"
sleep 0.5
send turn 32 3
await "sent Synth Port B0 07 03" 10 || fail "the turn did not reach the synth"
sleep 0.5
send monitor
await "row-end" 1 || true
sleep 0.5
grep -q "^row .* in Tev Live B0 00 03  Kivo 32 turned +3$" "$out" || fail "the turn is not in the monitor: $(grep ^row "$out")"
grep -q "^row .* out Synth Port B0 07 03  Live-Synth Volume = 3$" "$out" || fail "the synth's message is not in the monitor"
grep -q "^row .* out Tev Live B0 20 .*ring of Kivo 32" "$out" || fail "the ring is not in the monitor"
screenshot live-monitor

send unplug
sleep 1
send status
await "status Surface: waiting for Tev Live" 10 || fail "unplugged, yet not waiting"
send quit
exec 3>&-
wait_for_exit "$pid" 15 || fail "the session did not end"
grep -q "JUCE Assertion" "$work/err.txt" && fail "assertion: $(cat "$work/err.txt")"
rm -rf "$work"
stop_xvfb
echo "live: ok"
