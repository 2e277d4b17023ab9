#!/usr/bin/env bash
# Editing a layout by mouse and keyboard: controls selected, copied, pasted and deleted, a page
# added, the layout saved with Ctrl+S; the saved file then loads with every change.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
tool=$3
new_home

edit_copy_of "$layout"

start_xvfb 1280x1024
start_main_window "$program"

# "Edit »": the layout's working copy is on the panel.
at 389 46
xdotool click 1
sleep 1
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - edit" ] || fail "not editing: $(xdotool getwindowname "$win")"
xdotool windowfocus --sync "$win" 2>/dev/null || true

before=$(controls_in "$edited")
# Control 1 copied onto the empty 16; 9-11 (a click, then Shift) copied onto the empty 25-27.
click_kivo 1
key ctrl+c
click_kivo 16
key ctrl+v
click_kivo 9
xdotool keydown shift
click_kivo 11
xdotool keyup shift
screenshot "edit-1-selection"
key ctrl+c
click_kivo 25
key ctrl+v
# Control 2 deleted.
click_kivo 2
key Delete
screenshot "edit-2-pasted"

# End goes to the last page; Page Down beyond it asks to add a page, and Return says yes.
key End
key Next
for _ in $(seq 30); do
    [ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" -ge 2 ] || fail "no question for a new page"
screenshot "edit-3-new-page-question"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null || true

key ctrl+s
sleep 0.5
screenshot "edit-4-saved"
after=$(controls_in "$edited")

expected=$(echo "$before 16 25 26 27" | tr ' ' '\n' | grep -v '^$' | grep -vx 2 | sort -n | uniq | tr '\n' ' ')
[ "$after" = "$expected" ] || fail "saved controls: $after; expected $expected"
pages=$(grep -c '<Page>' "$edited")
[ "$pages" -eq 4 ] || fail "the saved layout has $pages pages"
# Control 16 took control 1's settings.
grep -A3 '<ControlID>16</ControlID>' "$edited" | grep -q '<InstrumentID>' || fail "control 16 has no assignment"
"$tool" check "$edited" >/dev/null || fail "the saved layout does not load cleanly: $("$tool" check "$edited" 2>&1)"

# Nothing is left unsaved, so the program closes without asking.
stop_program "$pid"
stop_xvfb
echo "edit checks passed"
