# Helpers for the end-to-end checks: an X server of a given size, windows by title, a clean home.
set -euo pipefail

# Ends the check, and whatever it started with it.
fail() {
    echo "FAIL: $*" >&2
    kill -9 $(jobs -p) 2>/dev/null || true
    exit 1
}

# start_xvfb WIDTHxHEIGHT [XVFB-OPTION...]: starts a server of that size and exports DISPLAY for it.
start_xvfb() {
    local fdfile size=$1
    shift
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -nolisten tcp 3>"$fdfile" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    [ -s "$fdfile" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}

stop_xvfb() {
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
}

# wait_for_window TITLE-REGEX SECONDS: prints the window id once a window of that title is mapped.
wait_for_window() {
    local id
    for _ in $(seq $(( $2 * 10 ))); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID SECONDS: true once the process has ended.
wait_for_exit() {
    for _ in $(seq $(( $2 * 10 ))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# A home of its own, so that each check starts like a first run and none meets another's program.
new_home() {
    TEST_HOME=$(mktemp -d)
    export HOME="$TEST_HOME"
    # The program's own files go below the data home, which would otherwise stay the real one.
    unset XDG_DATA_HOME XDG_CONFIG_HOME
    trap 'rm -rf "$TEST_HOME"' EXIT
}

screenshot() {
    sleep 1
    [ -n "${TEV_SCREENSHOT_DIR:-}" ] || return 0
    mkdir -p "$TEV_SCREENSHOT_DIR"
    import -window root "$TEV_SCREENSHOT_DIR/$1.png" 2>/dev/null || true
}

# stop_program PID: asks the program to end, and makes it when it does not (a box may be up).
stop_program() {
    kill "$1" 2>/dev/null || return 0
    wait_for_exit "$1" 5 || kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# write_console_for LAYOUT...: a console file in the data folder that opens these layouts, in order.
write_console_for() {
    local data="$HOME/.config/Tev Varnok" order=0 entries="" layout
    mkdir -p "$data"
    for layout in "$@"; do
        entries+="<Layout><LayoutPath>$layout</LayoutPath><LayoutOrder>$order</LayoutOrder></Layout>"
        order=$(( order + 1 ))
    done
    echo "<Console><LayoutList>$entries</LayoutList></Console>" >"$data/main_console.tevc"
}

# start_main_window PROGRAM [ARGUMENT...]: starts it and waits for its main window; sets pid, win and
# the window's top-left corner wx, wy, and at X Y moves the mouse to a window-relative place.
start_main_window() {
    "$@" &
    pid=$!
    win=$(wait_for_window '^Tev Varnok' 30) || fail "no main window"
    sleep 1
    read -r wx wy < <(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
}
at() { xdotool mousemove $(( wx + $1 )) $(( wy + $2 )); }

# edit_copy_of LAYOUT: a copy of the layout in ~/work/edit.tevl (set as $edited), which the console
# file opens at the next start.
edit_copy_of() {
    mkdir -p "$HOME/.config/Tev Varnok" "$HOME/work"
    edited="$HOME/work/edit.tevl"
    cp "$1" "$edited"
    cat > "$HOME/.config/Tev Varnok/main_console.tevc" <<XML
<Console><LayoutList><Layout><LayoutPath>$edited</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList></Console>
XML
}

# Window-relative places: the panel sits 5,31 into the window; a Kivo is 40 pixels across.
kivo_columns=(28 76 123 171 219 266 314 362)
kivo_rows=(178 300 423 545)
kivo() { # control number in the first window -> "x y"
    local i=$(( $1 - 1 ))
    echo "$(( 5 + kivo_columns[i % 8] + 20 )) $(( 31 + kivo_rows[i / 8] + 20 ))"
}
click_kivo() { at $(kivo "$1"); xdotool click 1; sleep 0.3; }
key() { xdotool key "$@"; sleep 0.4; }
# The control numbers a layout file holds, ascending, each followed by a space.
controls_in() { grep -o '<ControlID>[0-9]*</ControlID>' "$1" | tr -dc '0-9\n' | sort -n | tr '\n' ' '; }

# grab X Y W H (window-relative): saves those pixels as they are on the screen, prints the file.
grab() {
    local file
    file=$(mktemp --suffix=.png -p "$TEST_HOME")
    import -window root -crop "${3}x${4}+$(( wx + $1 ))+$(( wy + $2 ))" +repage "$file" 2>/dev/null
    echo "$file"
}
# same A B: the two pictures match, but for the last bit of a colour here and there (a part of a
# widget painted again blends its edges a shade differently).
same() {
    local differing
    differing=$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true)
    awk -v d="$differing" 'BEGIN { exit !(d + 0 <= 2) }'
}
