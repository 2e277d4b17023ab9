#!/usr/bin/env bash
# A second start hands its command line to the running program and ends at once.
source "$(dirname "$0")/lib.sh"
program=$1
new_home

start_xvfb 1280x1024
"$program" &
pid=$!
wait_for_window '^Tev Varnok$' 30 >/dev/null || fail "no main window"

mkdir -p "$HOME/My Layouts"
echo '<CustomLayout/>' > "$HOME/My Layouts/Bass Lines.tevl"

start=$(date +%s)
timeout 10 "$program" "$HOME/My Layouts/Bass Lines.tevl" || fail "second start did not end cleanly (status $?)"
[ $(( $(date +%s) - start )) -le 5 ] || fail "second start took too long to end"

kill -0 "$pid" || fail "the first program ended"
[ "$(xdotool search --onlyvisible --name '^Tev Varnok$' | wc -l)" -eq 1 ] || fail "a second window opened"

stop_program "$pid"
stop_xvfb
echo "second instance checks passed"
