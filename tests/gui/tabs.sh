#!/usr/bin/env bash
# The layout editor's tabs, as a user meets them: two parameters dragged from the instrument
# tree onto the first two Kivos, a group name and both line texts typed in the Display tab, the
# new layout saved through the file chooser; the saved file then holds all of it.
source "$(dirname "$0")/lib.sh"
program=$1
new_home
saved="$TEST_HOME/tabs-check.tevl"

start_xvfb 1280x1024
"$program" 2>"$TEST_HOME/program.log" &
pid=$!
win=$(wait_for_window '^Tev Varnok' 30) || fail "no main window"
sleep 1

# Everything below is placed in the main component's own coordinates, from the
# window's position: the content starts 1 pixel right and 26 pixels down of it.
read -r win_x win_y < <(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
ox=$(( win_x + 1 ))
oy=$(( win_y + 26 ))
at() { xdotool mousemove $(( ox + $1 )) $(( oy + $2 )); }
click_at() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.3; }
title() { xdotool getwindowname "$win"; }

# "Edit »": edit mode, a new layout "untitled" and the Assignments tab.
click_at 388 20
sleep 1
[ "$(title)" = "Tev Varnok - untitled" ] || fail "no untitled layout: $(title)"

# The tabs sit at (runWidth + 2, 184); their content starts below the tab bar. Tree rows are
# 20 pixels high from y 252, the first level's open button at x 465. A new home uses no
# instrument yet, so the tree holds "Globals" alone: open it and its instrument (GM Channel).
tree_x=540
row_y() { echo $(( 252 + 20 * $1 )); }
click_at 465 "$(row_y 0)"            # opens "Globals"
click_at 485 "$(row_y 1)"            # opens "Tev Examples-GM Channel"
sleep 0.5
screenshot "tabs-1-assignments-tree"

# "Volume" (row 2), then Ctrl-click "Pan" (row 3): both selected.
click_at "$tree_x" "$(row_y 2)"
at "$tree_x" "$(row_y 3)"
sleep 0.1
xdotool keydown ctrl click 1 keyup ctrl
sleep 0.3

# Pressed on "Volume" again and dragged onto the first Kivo (its centre at (51, 202)): the drag
# keeps both parameters, which land on Kivos 1 and 2.
at "$tree_x" "$(row_y 2)"
sleep 0.1
xdotool mousedown 1
sleep 0.2
for step in $(seq 1 12); do
    at $(( tree_x - (tree_x - 51) * step / 12 )) $(( $(row_y 2) - ($(row_y 2) - 202) * step / 12 ))
    sleep 0.05
done
at 51 202
sleep 0.3
screenshot "tabs-2-dragging"
xdotool mouseup 1
sleep 1
screenshot "tabs-3-assigned"

# The Display tab; its content starts at (439, 215). The Group box is at (4, 168) in it, the
# Control box at (4, 274); the editors at x 90 in their boxes.
click_at 567 199
sleep 0.5
cx=439
cy=215
type_into() {
    click_at $(( cx + 4 + 90 + 60 )) $(( cy + $1 + 8 ))
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    sleep 0.3
}
type_into $(( 168 + 24 )) "Pair"     # "Group Name Edit"
type_into $(( 274 + 44 )) "Lead"     # "Line1 Edit"
type_into $(( 274 + 64 )) "Soft"     # "Line2 Edit"
sleep 0.5
screenshot "tabs-4-display"

# Save: a new layout asks for its file in the chooser; the path goes into its file box.
click_at 830 93
chooser=$(wait_for_window 'Save a layout file' 10) || fail "no file chooser"
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
sleep 0.5
screenshot "tabs-5-chooser"
xdotool mousemove 648 698 click 1
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 5 "$saved"
sleep 0.3
xdotool mousemove 884 738 click 1 # "Save"
for _ in $(seq 50); do
    [ -f "$saved" ] && [ "$(title)" = "Tev Varnok - tabs-check" ] && break
    sleep 0.1
done
[ -f "$saved" ] || { screenshot "tabs-6-failed"; fail "no layout file was saved"; }
screenshot "tabs-6-saved"

# What the file holds: both controls, the group over them and the typed lines.
content=$(tr -d '\n' < "$saved" | sed 's/>[[:space:]]*</></g')
control() { echo "$content" | grep -o "<Control><ControlID>$1</ControlID>.*" | sed 's|</Control>.*||'; }
c1=$(control 1)
c2=$(control 2)
echo "$c1" | grep -q "<InstrumentID>TEVX-GM-CHANNEL</InstrumentID>" || fail "control 1 is not GM Channel: $c1"
echo "$c1" | grep -q "<ParamID>Volume</ParamID>" || fail "control 1 is not Volume: $c1"
echo "$c1" | grep -q "<Display1>Lead</Display1>" || fail "line 1 was not saved: $c1"
echo "$c1" | grep -q "<Display2>Soft</Display2>" || fail "line 2 was not saved: $c1"
echo "$c2" | grep -q "<InstrumentID>TEVX-GM-CHANNEL</InstrumentID><ParamID>Pan</ParamID>" \
    || fail "the second dragged parameter did not land on control 2: $c2"
echo "$content" | grep -q "<DisplayGroup><GroupName>Pair</GroupName><StartControl>1</StartControl><GroupLength>2</GroupLength></DisplayGroup>" \
    || fail "the group was not saved: $(echo "$content" | grep -o '<DisplayGroups>.*</DisplayGroups>')"

# Nothing is left to save: the close button ends the program without a question.
width=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, g, "x"); print g[1]}')
xdotool mousemove $(( win_x + width - 16 )) 33 click 1
wait_for_exit "$pid" 15 || { screenshot "tabs-7-not-closed"; stop_program "$pid"; fail "closing asked or hung"; }
stop_xvfb
echo "tabs checks passed"
