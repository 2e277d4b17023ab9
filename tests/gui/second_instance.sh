#!/usr/bin/env bash
# A second start hands its command line to the running program and ends at once; when it cannot,
# it says so and opens its own window. Usage: second_instance.sh PROGRAM LAYOUT
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home
base_home=$HOME
log=$base_home/log
unset XDG_RUNTIME_DIR

start_xvfb 1280x1024

windows() { xdotool search --onlyvisible --name '^Tev Varnok( |$)' 2>/dev/null | wc -l; }

# use_home DIR: the next starts run with that home, the first run of the program there.
use_home() {
    export HOME=$1
    mkdir -p "$HOME/My Layouts"
    cp "$layout" "$HOME/My Layouts/Bass Lines.tevl"
}

start_first() {
    "$program" >"$log" 2>&1 &
    pid=$!
    wait_for_window '^Tev Varnok( |$)' 30 >/dev/null || fail "$1: no main window"
}

# opened_by_first WHAT: the first program ends, and its console file names the handed-over layout.
opened_by_first() {
    stop_program "$pid"
    grep -q "My Layouts/Bass Lines.tevl" "$HOME/.config/Tev Varnok/main_console.tevc" \
        || fail "$1: the running program did not open the handed-over layout"
}

hand_over() {
    timeout 10 "$program" "$HOME/My Layouts/Bass Lines.tevl" 2>>"$log" \
        || fail "$1: second start did not end cleanly (status $?)"
    kill -0 "$pid" || fail "$1: the first program ended"
    [ "$(windows)" -eq 1 ] || fail "$1: a second window opened"
}

# A home of 100+ characters, no runtime folder: the socket goes to the temporary folder.
long_home=$base_home/$(printf 'a-home-far-longer-than-a-socket-address-can-hold-%.0s' 1 2)
[ "${#long_home}" -ge 100 ] || fail "the long home is only ${#long_home} characters"
use_home "$long_home"
start_first "long home"
ls /tmp/tev-varnok-"$(id -u)"/*/instance >/dev/null || fail "long home: no socket in the temporary folder"
hand_over "long home"
opened_by_first "long home"

# A runtime folder of the session: the socket is there, and a client that connects and says
# nothing (as a third start stuck at its start) holds up no one else.
use_home "$base_home/short"
export XDG_RUNTIME_DIR=$base_home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_first "runtime folder"
socket=$(ls "$XDG_RUNTIME_DIR"/tev-varnok/*/instance) || fail "runtime folder: no socket there"
[ "$(stat -c %a "$XDG_RUNTIME_DIR/tev-varnok")" = 700 ] || fail "runtime folder: its folder is open to others"
python3 - "$socket" <<'EOF' &
import socket, sys, time
# Four silent senders; one after another they would outlast a second start's patience.
clients = []
for _ in range(4):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    clients.append(s)
print("silent clients connected", flush=True)
time.sleep(12)
EOF
silent=$!
sleep 0.5
hand_over "silent clients"
kill "$silent" 2>/dev/null || true
wait "$silent" 2>/dev/null || true
opened_by_first "silent clients"

# The running program's socket is gone: the second start says so and opens its own window.
start_first "socket gone"
rm -f "$socket"
: >"$log.second"
timeout 30 "$program" "$HOME/My Layouts/Bass Lines.tevl" 2>"$log.second" &
second=$!
for _ in $(seq 300); do [ "$(windows)" -ge 2 ] && break; sleep 0.1; done
[ "$(windows)" -eq 2 ] || fail "no hand-over: the second start opened no window of its own"
grep -q "did not take this start's files" "$log.second" || fail "no hand-over: nothing said on stderr"
screenshot second-instance-own-window
stop_program "$second"
stop_program "$pid"

# No channel at all (its folder open to others) while another holds the framework's lock of the
# whole machine: the program still opens its window, and says it runs without a hand-over.
chmod 755 "$(dirname "$socket")"
machine_lock=/var/tmp/juceAppLock_Tev\ Varnok
[ -d /var/tmp ] || machine_lock="/tmp/juceAppLock_Tev Varnok"
created_lock=false
[ -e "$machine_lock" ] || created_lock=true
python3 - "$machine_lock" <<'EOF' &
import fcntl, sys, time
f = open(sys.argv[1], "a")
fcntl.lockf(f, fcntl.LOCK_EX)
time.sleep(20)
EOF
holder=$!
sleep 0.5
start_first "machine-wide lock held"
grep -q "running without handing later starts over" "$log" || fail "no channel: nothing said on stderr"
stop_program "$pid"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
$created_lock && rm -f "$machine_lock"

stop_xvfb
echo "second instance checks passed"
