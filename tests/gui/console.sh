#!/usr/bin/env bash
# The program opens the layouts its console file names and shows them on the console panel.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home

mkdir -p "$HOME/.config/Tev Varnok"
cat > "$HOME/.config/Tev Varnok/main_console.tevc" <<XML
<Console><LayoutList><Layout><LayoutPath>$layout</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList></Console>
XML

start_xvfb 1280x1024
"$program" &
pid=$!
window=$(wait_for_window '^Tev Varnok' 30) || fail "no main window"
sleep 1
screenshot "console"
geometry=$(xdotool getwindowgeometry "$window" | grep Geometry | awk '{print $2}')
[ "$geometry" = "428x675" ] || [ "${geometry%x*}" -ge 428 ] || fail "the window does not hold the panel ($geometry)"
kill -0 "$pid" || fail "the program ended"
# Nothing went wrong while loading: the main window is the only one on the screen.
windows=$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "another window is open: $(xdotool search --onlyvisible --name '.' getwindowname %@ | tr '\n' ';')"
stop_program "$pid"
stop_xvfb
echo "console checks passed"
