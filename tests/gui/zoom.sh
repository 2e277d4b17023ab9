#!/usr/bin/env bash
# Zoom with real keys: Ctrl+= grows the window by each step (in run and in edit mode, its boxes
# with it), Ctrl+0 brings it back, the choice outlives the program; on a desktop scaled to 2x the
# program starts at 200 %, or at the largest zoom that fits, and is not refused.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home

data="$HOME/.config/Tev Varnok"
mkdir -p "$data"
write_console() {
    cat > "$data/main_console.tevc" <<XML
<Console><LayoutList><Layout><LayoutPath>$layout</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList></Console>
XML
}
write_console

size_of() { xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'; }
position_of() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }

# near A B: the two sizes differ by a pixel at most each way.
near() {
    local dw=$(( ${1%x*} - ${2%x*} )) dh=$(( ${1#*x} - ${2#*x} ))
    [ "${dw#-}" -le 1 ] && [ "${dh#-}" -le 1 ]
}

# expect_size WINDOW WIDTHxHEIGHT-AT-100 PERCENT: the window takes that zoom of the size, to a
# pixel, within a few seconds.
expect_size() {
    local want="$(( ${2%x*} * $3 / 100 ))x$(( ${2#*x} * $3 / 100 ))"
    for _ in $(seq 50); do
        near "$(size_of "$1")" "$want" && return 0
        sleep 0.1
    done
    fail "at $3 % the window is $(size_of "$1"), not about $want"
}

# zoom_key KEY: presses it in the main window and waits for the window to settle.
zoom_key() {
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key --clearmodifiers "$1"
    sleep 0.3
}

# zoom_step KEY WINDOW WIDTHxHEIGHT-AT-100 PERCENT: the key takes the window to that zoom. A key
# that a busy machine's program never saw (it was still resizing for the one before) is pressed
# once more; one that arrived late then shows as a step too far, and fails.
zoom_step() {
    local want="$(( ${3%x*} * $4 / 100 ))x$(( ${3#*x} * $4 / 100 ))"
    zoom_key "$1"
    for _ in $(seq 120); do
        near "$(size_of "$2")" "$want" && return 0
        sleep 0.1
    done
    zoom_key "$1"
    expect_size "$2" "$3" "$4"
}

# click_at X Y PERCENT: a click at the point (X, Y) of the window at 100 %, wherever the zoom put it.
click_at() {
    local x y
    read -r x y < <(position_of "$win")
    xdotool mousemove $(( x + $1 * $3 / 100 )) $(( y + $2 * $3 / 100 )) click 1
    sleep 1
}

# box_width NAME X Y TITLE-REGEX PERCENT: the width of the box that the button at (X, Y) opens,
# closed again with Return (a message box) or with its close button (the settings window).
box_width() {
    local box size x y
    click_at "$2" "$3" "$5"
    box=$(wait_for_window "$4" 10) || fail "no $1 at $5 %"
    size=$(size_of "$box")
    screenshot "zoom-$5-$1"
    if [ "$1" = "settings" ]; then
        read -r x y < <(position_of "$box")
        xdotool mousemove $(( x + ${size%x*} - 16 * $5 / 100 )) $(( y + 13 * $5 / 100 )) click 1
    else
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key --clearmodifiers Return
    fi
    sleep 0.5
    if xdotool search --onlyvisible --name "$4" >/dev/null 2>&1; then
        fail "the $1 did not close at $5 %"
    fi
    echo "${size%x*}"
}

# A box at 200 % is twice as wide as at 100 %, to a pixel or two.
expect_double() {
    [ $(( $2 - 2 * $1 )) -le 2 ] && [ $(( 2 * $1 - $2 )) -le 2 ] ||
        fail "the $3 is $2 wide at 200 %, $1 at 100 %"
}

# --- A plain desktop with room for every zoom.
start_xvfb 2560x1600
"$program" &
pid=$!
win=$(wait_for_window '^Tev Varnok' 30) || fail "no main window"
sleep 1
base=$(size_of "$win")
screenshot "zoom-100"
about_100=$(box_width about 56 70 '^Tev Varnok [0-9]' 100)
settings_100=$(box_width settings 56 47 'Settings$' 100)

zoom_step ctrl+equal "$win" "$base" 125
zoom_step ctrl+plus "$win" "$base" 150
zoom_step ctrl+shift+equal "$win" "$base" 200
screenshot "zoom-200"
about_200=$(box_width about 56 70 '^Tev Varnok [0-9]' 200)
expect_double "$about_100" "$about_200" "About box"
settings_200=$(box_width settings 56 47 'Settings$' 200)
expect_double "$settings_100" "$settings_200" "settings window"
zoom_key ctrl+equal # no step beyond 200 %
expect_size "$win" "$base" 200
zoom_step ctrl+0 "$win" "$base" 100
zoom_key ctrl+minus # nor below 100 %
expect_size "$win" "$base" 100

# Edit mode ("Edit »" at the top right of the panel) zooms alike.
click_at 389 46 100
for _ in $(seq 50); do
    edit=$(size_of "$win")
    [ "${edit%x*}" -gt "${base%x*}" ] && break
    sleep 0.1
done
[ "${edit%x*}" -gt "${base%x*}" ] || fail "edit mode did not widen the window ($edit)"
zoom_step ctrl+equal "$win" "$edit" 125
screenshot "zoom-125-edit"
zoom_step ctrl+minus "$win" "$edit" 100
click_at 389 46 100 # "« Run"
expect_size "$win" "$base" 100

# 150 %, then the close button at the top right of the zoomed title bar.
zoom_key ctrl+equal
zoom_step ctrl+equal "$win" "$base" 150
# A busy machine's program may miss the click while it still settles the zoom: again until it ends.
closed=no
for _ in 1 2 3; do
    kill -0 "$pid" 2>/dev/null || { closed=yes; break; }
    click_at $(( ${base%x*} - 16 )) 13 150
    wait_for_exit "$pid" 5 && { closed=yes; break; }
done
[ "$closed" = yes ] || { stop_program "$pid"; fail "the window did not close"; }
grep -q '<Zoom>150</Zoom>' "$data/main_console.tevc" || fail "the console file does not keep the zoom"

"$program" &
pid=$!
win=$(wait_for_window '^Tev Varnok' 30) || fail "no main window after the restart"
sleep 1
expect_size "$win" "$base" 150
stop_program "$pid"
stop_xvfb

# --- A desktop scaled to 2x. JUCE takes the scale from GNOME's scaling-factor (read here from a
# settings file of the test's own), on a screen with a work area, as a window manager sets one.
mkdir -p "$HOME/.config/glib-2.0/settings"
printf '[org/gnome/desktop/interface]\nscaling-factor=2\n' > "$HOME/.config/glib-2.0/settings/keyfile"
export GSETTINGS_BACKEND=keyfile

# start_scaled_xvfb WIDTHxHEIGHT: without -noreset the server forgets the work area as soon as
# xprop leaves; 192 dpi makes the scale 2 where JUCE goes by the monitor's resolution.
start_scaled_xvfb() {
    start_xvfb "$1" -dpi 192 -noreset
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, ${1%x*}, ${1#*x}"
}

# 2560x1440 holds the window at 200 %; 1920x1080 only at 150 %.
for case in 2560x1440:200 1920x1080:150; do
    screen=${case%:*}
    write_console
    start_scaled_xvfb "$screen"
    "$program" &
    pid=$!
    win=$(wait_for_window '^Tev Varnok' 30) || {
        screenshot "zoom-desktop-2x-$screen"
        fail "no main window on a 2x desktop of $screen"
    }
    sleep 1
    screenshot "zoom-desktop-2x-$screen"
    if xdotool search --onlyvisible --name 'Screen Too Small' >/dev/null 2>&1; then
        fail "error 4 on a 2x desktop of $screen"
    fi
    expect_size "$win" "$base" "${case#*:}"
    stop_program "$pid"
    stop_xvfb
done

echo "zoom checks passed"
