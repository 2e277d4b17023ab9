#!/usr/bin/env bash
# The keys go to the panel after a click on the layout list and after a box has closed: in edit
# mode, after a click on a row of the list, after the question whether to save the layout left
# and after the settings window, the arrows move the selection over the Kivos rather than through
# the list. The window's title tells which layout is edited; the saved files what the keys did.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
tool=$3
new_home

mkdir -p "$HOME/.config/Tev Varnok" "$HOME/work"
alpha="$HOME/work/alpha.tevl"
beta="$HOME/work/beta.tevl"
sed -e 's|<LayoutName>example</LayoutName>|<LayoutName>alpha</LayoutName>|' "$layout" >"$alpha"
sed -e 's|<LayoutName>example</LayoutName>|<LayoutName>beta</LayoutName>|' \
    -e 's|<LayoutID>[^<]*</LayoutID>|<LayoutID>beta-layout</LayoutID>|' "$layout" >"$beta"
write_console_for "$alpha" "$beta"

start_xvfb 1280x1024
start_main_window "$program"
click_at() { at "$1" "$2"; xdotool click 1; sleep 0.4; }
key() { xdotool key "$@"; sleep 0.3; }
refocus() { xdotool windowfocus --sync "$win" 2>/dev/null || true; sleep 0.3; }
controls_in() { grep -o '<ControlID>[0-9]*</ControlID>' "$1" | tr -dc '0-9\n' | sort -n | tr '\n' ' '; }
boxes() { xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l; }
# wait_boxes N: until N windows are on the screen (within five seconds).
wait_boxes() {
    for _ in $(seq 50); do
        [ "$(boxes)" -eq "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

title() { xdotool getwindowname "$win"; }
# lacks FILE N...: the saved layout has exactly the example's controls but N...
lacks() {
    local file=$1 expected
    shift
    expected=$(controls_in "$layout" | tr ' ' '\n' | grep -vxE "$(IFS='|'; echo "$*")" | grep . | tr '\n' ' ')
    [ "$(controls_in "$file")" = "$expected" ]
}

# "Edit »": alpha, the layout shown, is edited.
click_at 389 46
[ "$(title)" = "Tev Varnok - alpha" ] || fail "not editing alpha: $(title)"
refocus

# A click on the list's second row, beta; then Up would go back to alpha in the list, while on the
# panel it selects control 1 at the top. Down then selects 9 below it, and Delete removes it.
click_at 480 78
[ "$(title)" = "Tev Varnok - beta" ] || fail "beta was not chosen: $(title)"
key Up
[ "$(title)" = "Tev Varnok - beta" ] || fail "Up after the click on the list moved through the list: $(title)"
key Down
screenshot "focus-1-after-the-list"
key Delete
key ctrl+s
lacks "$beta" 9 || fail "the keys after the click on the list did not reach the panel: beta has $(controls_in "$beta")"

# A change to beta (control 1 clicked and deleted), then a click on alpha's row: the question
# whether to save beta, answered with Return (yes). Down then selects alpha's control 8 rather than
# going to beta in the list, and Delete removes it.
click_at 53 229
key Delete
click_at 480 61
wait_boxes 2 || fail "no question about the changes to beta"
screenshot "focus-2-save-question"
xdotool key Return
wait_boxes 1 || { xdotool key Return; wait_boxes 1; } || fail "the question stayed open"
refocus
[ "$(title)" = "Tev Varnok - alpha" ] || fail "alpha was not chosen: $(title)"
lacks "$beta" 1 9 || fail "beta was not saved without controls 1 and 9: $(controls_in "$beta")"
key Down
[ "$(title)" = "Tev Varnok - alpha" ] || fail "Down after the question moved through the list: $(title)"
key Delete
key ctrl+s
lacks "$alpha" 8 || fail "the keys after the question did not reach the panel: alpha has $(controls_in "$alpha")"

# The settings window, cancelled: Up then selects control 1 (nothing was selected since the
# deletion), and Delete removes it.
click_at 56 47
settings=$(wait_for_window '^Tev Varnok - Settings$' 5) || fail "no settings window"
read -r sx sy < <(xdotool getwindowgeometry "$settings" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
# A settings window still being laid out on a busy machine may miss the click: again until it goes.
for _ in 1 2 3; do
    xdotool mousemove $(( sx + 393 )) $(( sy + 424 )) click 1
    wait_boxes 1 && break
done
wait_boxes 1 || fail "Cancel left the settings open"
refocus
key Up
key Delete
key ctrl+s
[ "$(title)" = "Tev Varnok - alpha" ] || fail "the keys after the settings moved through the list: $(title)"
lacks "$alpha" 1 8 || fail "the keys after the settings window did not reach the panel: alpha has $(controls_in "$alpha")"

"$tool" check "$alpha" >/dev/null || fail "alpha does not load cleanly"
"$tool" check "$beta" >/dev/null || fail "beta does not load cleanly"

stop_program "$pid"
stop_xvfb
echo "focus checks passed"
