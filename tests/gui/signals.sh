#!/usr/bin/env bash
# The system's requests to end (logout, shutdown, kill) and Ctrl+Q. SIGTERM, SIGINT and SIGHUP
# each end the program within seconds, asking nothing, while a layout has unsaved changes and a
# question, nothing or the settings window is open: the console file is written, the changes
# go to a loadable file in the data folder's Recovered folder, and the layout's own file stays
# as it was. The next start names that file in alert 21, the start after it says nothing.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
tool=$3
new_home
# Whatever way the check ends, nothing it started outlives it.
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$TEST_HOME"' EXIT

data="$HOME/.config/Tev Varnok"
recovered="$data/Recovered"
mkdir -p "$data" "$HOME/work"
edited="$HOME/work/edit.tevl"
cp "$layout" "$edited"
layout_sum=$(md5sum < "$edited")
console_seed="<Console><LayoutList><Layout><LayoutPath>$edited</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList></Console>"

start_xvfb 1280x1024

# start_program NAME: starts the program on a console file as the user left it.
start_program() {
    echo "$console_seed" > "$data/main_console.tevc"
    "$program" 2>>"$HOME/program-$1.log" &
    pid=$!
    win=$(wait_for_window '^Tev Varnok' 30) || fail "$1: no main window"
    sleep 1
    read -r wx wy < <(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
}

at() { xdotool mousemove $(( wx + $1 )) $(( wy + $2 )); } # window-relative
click_at() { at "$1" "$2"; sleep 0.1; xdotool click 1; sleep 0.3; }
key() { xdotool key "$@"; sleep 0.3; }
focus_main() { xdotool windowfocus --sync "$win" 2>/dev/null || true; }

# A Kivo of the first window, by control number: the panel sits 5,31 into the window.
columns=(28 76 123 171 219 266 314 362)
rows=(178 300 423 545)
click_kivo() {
    local i=$(( $1 - 1 ))
    click_at $(( 5 + columns[i % 8] + 20 )) $(( 31 + rows[i / 8] + 20 ))
}

# "Edit »", then control 1 copied onto the empty control 16: a change not saved.
edit_without_saving() {
    click_at 389 46
    sleep 0.7
    [ "$(xdotool getwindowname "$win")" = "Tev Varnok - edit" ] || fail "$1: not editing: $(xdotool getwindowname "$win")"
    focus_main
    click_kivo 1
    key ctrl+c
    click_kivo 16
    key ctrl+v
}

# expect_end NAME: the program ends within five seconds, as after its close button (status 0),
# and has written the console file.
expect_end() {
    wait_for_exit "$pid" 5 || fail "$1: still running five seconds later"
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$1: ended with status $status"
    [ "$(cat "$data/main_console.tevc")" != "$console_seed" ] || fail "$1: the console file was not written"
    grep -q "<LayoutPath>$edited</LayoutPath>" "$data/main_console.tevc" || fail "$1: the console file lost the layout"
}

recoveries() { { find "$recovered" -maxdepth 1 -name '*.tevl' 2>/dev/null || true; } | wc -l; }

for signal in TERM INT HUP; do
    # First start: editing, the change not saved, then the signal, with something open.
    before=$(recoveries)
    start_program "$signal-1"
    edit_without_saving "$signal"
    case $signal in
        TERM) # Ctrl+Q asks question 50; the signal comes while it waits for an answer.
            key ctrl+q
            wait_for_window '^Unsaved Changes$' 10 >/dev/null || fail "Ctrl+Q did not ask about the unsaved changes"
            screenshot "signals-1-question-before-TERM"
            ;;
        HUP) # The settings window is open.
            click_at 56 46
            wait_for_window '^Tev Varnok - Settings$' 10 >/dev/null || fail "no settings window"
            ;;
    esac
    kill -"$signal" "$pid"
    if [ "$signal" = INT ]; then
        # Another request while the program is ending changes nothing.
        kill -TERM "$pid" 2>/dev/null || true
    fi
    expect_end "SIG$signal"
    [ "$(md5sum < "$edited")" = "$layout_sum" ] || fail "SIG$signal: the layout's own file was changed"
    [ "$(recoveries)" -eq $(( before + 1 )) ] || fail "SIG$signal: $(recoveries) recovered files, expected $(( before + 1 ))"
    file=$(ls -t "$recovered"/*.tevl | head -n1)
    [[ "$(basename "$file")" =~ ^edit-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.tevl$ ]] || fail "SIG$signal: recovered as $(basename "$file")"
    "$tool" check "$file" >/dev/null || fail "SIG$signal: the recovered layout does not load: $("$tool" check "$file" 2>&1)"
    grep -q '<ControlID>16</ControlID>' "$file" || fail "SIG$signal: the recovered layout lacks the change"
    ! grep -q '<ControlID>16</ControlID>' "$edited" || fail "SIG$signal: the change reached the layout's own file"
    grep -qxF "$file" "$recovered/.unannounced" || fail "SIG$signal: the recovered file is not noted for the next start"

    # Second start: alert 21 says where the changes are.
    start_program "$signal-2"
    alert=$(wait_for_window '^Layout Changes Recovered$' 10) || fail "SIG$signal: the next start did not tell of the recovery"
    screenshot "signals-2-recovered-after-$signal"
    if [ "$signal" = INT ]; then
        # A signal while the box is up ends the program too.
        kill -INT "$pid"
        expect_end "SIGINT during alert 21"
    else
        xdotool windowfocus --sync "$alert" 2>/dev/null || true
        xdotool key --clearmodifiers Return
        sleep 0.5
        xdotool search --onlyvisible --name '^Layout Changes Recovered$' >/dev/null 2>&1 && fail "alert 21 is still up"
        # Ctrl+Q while running: the program ends at once.
        focus_main
        key ctrl+q
        # A busy machine can lose the key while the window takes its focus back from the box.
        if ! wait_for_exit "$pid" 5; then
            focus_main
            key ctrl+q
        fi
        expect_end "Ctrl+Q after alert 21"
    fi
    [ ! -e "$recovered/.unannounced" ] || fail "SIG$signal: the recovery is still to be announced"

    # Third start: nothing more to tell. It ends by Ctrl+Q in edit mode without changes, or by the signal.
    start_program "$signal-3"
    sleep 2
    if xdotool search --onlyvisible --name '^Layout Changes Recovered$' >/dev/null 2>&1; then
        fail "SIG$signal: alert 21 again on the third start"
    fi
    [ "$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)" -eq 1 ] || fail "SIG$signal: a box on the third start"
    if [ "$signal" = TERM ]; then
        click_at 389 46
        focus_main
        key ctrl+q
        expect_end "Ctrl+Q in edit mode"
    else
        kill -"$signal" "$pid"
        expect_end "SIG$signal without changes"
    fi
    [ "$(recoveries)" -eq $(( before + 1 )) ] || fail "SIG$signal: a recovery without changes"
done

stop_xvfb
echo "signal checks passed"
