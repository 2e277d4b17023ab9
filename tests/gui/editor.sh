#!/usr/bin/env bash
# A user's first session: no console file yet, edit mode, a layout opened with Ctrl+O, layouts
# switched, back to run mode, the window closed; the console file then holds the layout.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home

start_xvfb 1280x1024
"$program" &
pid=$!
win=$(wait_for_window '^Tev Varnok' 30) || fail "no main window"
sleep 1
screenshot "editor-1-first-start"
# Nothing is shown yet (the combo box says so): the title is the program's name alone.
[ "$(xdotool getwindowname "$win")" = "Tev Varnok" ] || fail "first start titled '$(xdotool getwindowname "$win")'"

width_of() { xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, g, "x"); print g[1]}'; }
run_width=$(width_of)

# "Edit »" at the top right of the panel: the window doubles its width and "untitled" is created.
xdotool mousemove 489 66 click 1
sleep 1
[ "$(width_of)" -gt $(( run_width * 19 / 10 )) ] || fail "edit mode did not widen the window"
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - untitled" ] || fail "no untitled layout"
screenshot "editor-2-edit-mode"

# Ctrl+O, the path typed into the file box of the chooser, "Open".
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+o
chooser=$(wait_for_window 'Select a layout file' 10) || fail "no file chooser"
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
xdotool mousemove 648 698 click 1
sleep 0.3
xdotool type --delay 5 "$layout"
sleep 0.3
screenshot "editor-2b-chooser"
xdotool mousemove 884 738 click 1 # "Open"
for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$win")" = "Tev Varnok - example" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - example" ] || fail "the layout did not open: $(xdotool getwindowname "$win")"
screenshot "editor-3-opened"

# The first row of the layout list switches back to "untitled", the second to the example.
xdotool mousemove 578 80 click 1
sleep 0.5
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - untitled" ] || fail "switching layouts: $(xdotool getwindowname "$win")"
xdotool mousemove 578 98 click 1
sleep 0.5
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - example" ] || fail "switching back: $(xdotool getwindowname "$win")"

# "« Run": back to the panel alone.
xdotool mousemove 489 66 click 1
for _ in $(seq 100); do
    [ "$(width_of)" -eq "$run_width" ] && break
    sleep 0.1
done
[ "$(width_of)" -eq "$run_width" ] || fail "run mode did not narrow the window"
screenshot "editor-4-run-mode"

# The close button: the program ends and its console file names the layout.
close_x=$(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1]}')
xdotool mousemove $(( close_x + run_width - 16 )) 33 click 1
wait_for_exit "$pid" 15 || { xdotool search --onlyvisible --name '.' getwindowname %@; stop_program "$pid"; fail "the window did not close"; }
console="$HOME/.config/Tev Varnok/main_console.tevc"
[ -f "$console" ] || fail "no console file was written"
grep -q "example.tevl" "$console" || fail "the console file does not hold the layout"
stop_xvfb
echo "editor checks passed"
