#!/usr/bin/env bash
# Undo and redo with real keys: parameters dropped from the tree, a paste and a page deleted, all
# three undone with Ctrl+Z, so that Save leaves the file as it was; then Ctrl+Shift+Z twice and
# Save: the file holds the drop and the paste but not the deletion. Usage: undo.sh PROGRAM LAYOUT
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home

edit_copy_of "$layout"
cp "$layout" "$HOME/original.tevl"

start_xvfb 1280x1024
start_main_window "$program"
click_at() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.3; }
pages_in() { grep -c '<Page>' "$1"; }

at 389 46
xdotool click 1
sleep 1
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - edit" ] || fail "not editing: $(xdotool getwindowname "$win")"
xdotool windowfocus --sync "$win" 2>/dev/null || true
screenshot "undo-0-editing"

# Drop: "Globals" (the tree's first row) dragged onto the empty Kivo 25 assigns every global
# parameter from there on.
tree_x=541
tree_y=278
read -r kx ky < <(kivo 25)
at "$tree_x" "$tree_y"
sleep 0.1
xdotool mousedown 1
sleep 0.2
for step in $(seq 1 12); do
    at $(( tree_x - (tree_x - kx) * step / 12 )) $(( tree_y - (tree_y - ky) * step / 12 ))
    sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 1
screenshot "undo-1-dropped"

# Paste: control 1 copied onto the empty 16.
click_kivo 1
key ctrl+c
click_kivo 16
key ctrl+v
screenshot "undo-2-pasted"

# A page deleted: the Display tab's "Delete", and Return says yes to the question.
click_at 568 225
sleep 0.3
pages_before=$(pages_in "$edited")
click_at 699 303
for _ in $(seq 30); do
    [ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
xdotool key Return
sleep 0.8
xdotool windowfocus --sync "$win" 2>/dev/null || true
screenshot "undo-3-page-deleted"

# Three undos; Save then has nothing to write, and the file is the one opened.
click_kivo 5
key ctrl+z
key ctrl+z
key ctrl+z
screenshot "undo-4-undone"
key ctrl+s
cmp -s "$edited" "$HOME/original.tevl" || fail "after three undos the saved file differs from the original"

# Two redos: the drop and the paste come back, the deletion stays undone.
key ctrl+shift+z
key ctrl+shift+z
screenshot "undo-5-redone"
key ctrl+s
sleep 0.5
controls=" $(controls_in "$edited")"
for n in 16 25 26 43; do
    case "$controls" in *" $n "*) ;; *) fail "control $n is not in the saved file: $controls" ;; esac
done
[ "$(pages_in "$edited")" -eq "$pages_before" ] || fail "the saved file has $(pages_in "$edited") pages, not $pages_before"
grep -A3 '<ControlID>16</ControlID>' "$edited" | grep -q '<InstrumentID>' || fail "control 16 has no assignment"

stop_program "$pid"
stop_xvfb
echo "undo checks passed"
