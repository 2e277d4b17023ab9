#!/usr/bin/env bash
# Fine control of the on-screen Kivos with real input: Alt held with a vertical drag turns a Kivo
# a step per 4 pixels up (with Shift by its large step), Alt with a double-click returns it to its
# default, and a bubble above the Kivo tells the value until the release, or 1.5 s after the last
# change. Checked by the panel's pixels and by the values the console file keeps at the end.
# No window manager runs on this server, so none can take Alt with a drag for moving windows.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$TEST_HOME"' EXIT

write_console_for "$layout"
console="$HOME/.config/Tev Varnok/main_console.tevc"
start_xvfb 1280x1024
start_main_window "$program" 2>"$HOME/program.log"

# settled X Y W H: the region once two looks a moment apart agree.
settled() {
    local now last
    last=$(grab "$@")
    for _ in $(seq 30); do
        sleep 0.2
        now=$(grab "$@")
        if same "$now" "$last"; then echo "$now"; return 0; fi
        last=$now
    done
    echo "$now"
}
# alt_drag X Y DY [KEY...]: with Alt (and the keys) held, a press at X Y, a drag of DY pixels in
# moves of 5 (negative: up), and no release yet.
alt_drag() {
    local x=$1 y=$2 dy=$3 moved=0 step
    shift 3
    at "$x" "$y"
    sleep 0.2
    xdotool keydown alt "$@"
    sleep 0.1
    xdotool mousedown 1
    step=$(( dy < 0 ? -5 : 5 ))
    while [ "$moved" -ne "$dy" ]; do
        moved=$(( moved + step ))
        [ $(( (dy - moved) * step )) -ge 0 ] || moved=$dy
        at "$x" $(( y + moved ))
        sleep 0.05
    done
    sleep 0.2
}
release() {
    xdotool mouseup 1
    sleep 0.1
    xdotool keyup alt "$@"
    sleep 0.3
}

# The panel sits 5,31 into the window; a Kivo's centre is 20,20 into it. The bubble of a Kivo of
# the first row shows in the plain panel between the first LCD and that row.
above_row1=(5 160 428 48)
kivo2=(101 229)  # oscillator 1's pitch, 0-48 at 24, a large step of 12
kivo4=(196 229)  # oscillator 2's detune, 0-100 at 50, a large step of 10
kivo10=(101 351) # the cutoff, 0-127 at 127, its default
lcd1_values=(32 294 378 13)

plain=$(settled "${above_row1[@]}")
# 40 pixels up: ten steps, to 34. The bubble is up while the button is held and goes at the release.
alt_drag "${kivo2[@]}" -40
during=$(grab "${above_row1[@]}")
screenshot "finekivo-1-bubble"
! same "$during" "$plain" || fail "no bubble above the Kivo during an Alt drag"
release
same "$(settled "${above_row1[@]}")" "$plain" || fail "the bubble stayed after the release"

# Alt with Shift, 8 pixels up: two large steps, to 70.
alt_drag "${kivo4[@]}" -8 shift
release shift

# With every value on the LCDs: 20 pixels down from 127 shows another number; an Alt double-click
# brings back the default, 127, and its bubble goes by itself.
at 110 680 # Display Values
sleep 0.2
xdotool click 1
sleep 0.5
values=$(settled "${lcd1_values[@]}")
alt_drag "${kivo10[@]}" 20
release
sleep 2
turned=$(settled "${lcd1_values[@]}")
! same "$turned" "$values" || fail "an Alt drag down did not change the cutoff on the LCD"
at "${kivo10[@]}"
xdotool keydown alt
sleep 0.1
xdotool click --repeat 2 --delay 80 1
sleep 0.2
screenshot "finekivo-2-default"
xdotool keyup alt
sleep 2.5
same "$(settled "${lcd1_values[@]}")" "$values" || fail "an Alt double-click did not bring the cutoff back to its default"

kill -0 "$pid" || fail "the program ended"
stop_program "$pid"
stop_xvfb
grep -q "JUCE Assertion" "$HOME/program.log" && fail "assertion: $(cat "$HOME/program.log")"

# The run values the console file keeps: the two turned, not the one back at its default.
kept=$(grep -o '<Value control="[0-9]*">[^<]*</Value>' "$console" | sed 's/<Value control="\([0-9]*\)">\([^<]*\)<\/Value>/\1=\2/' | tr '\n' ' ')
[ "$kept" = "2=34 4=70 " ] || fail "the console file keeps '$kept', not '2=34 4=70 '"
echo "finekivo checks passed"
