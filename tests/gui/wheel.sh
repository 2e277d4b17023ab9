#!/usr/bin/env bash
# The mouse wheel on X11, one notch at a time: over a Kivo each notch turns it by one step, over
# the panel each notch steps one bank. Checked by what the program shows: the Kivo's ring, the
# first LCD and the caption in the layout box.
source "$(dirname "$0")/lib.sh"
program=$1
layout=$2
new_home

write_console_for "$layout"
start_xvfb 1280x1024
start_main_window "$program"
# Window-relative places (at X Y): the panel sits 5,31 into the window.
# settled X Y W H PREVIOUS: the region once it has changed from PREVIOUS and stays as it is
# (several notches may be painted one by one); as it is after ten seconds when nothing changes.
settled() {
    local now last=$5
    for _ in $(seq 50); do
        now=$(grab "$1" "$2" "$3" "$4")
        if ! same "$now" "$5" && same "$now" "$last"; then echo "$now"; return 0; fi
        last=$now
        sleep 0.2
    done
    echo "$now"
}
notches() { xdotool click --repeat "$2" --delay 60 "$1"; } # 4 up, 5 down

# Kivo 1 holds a control of six values, 0 to 5, at 0: its ring moves at every step.
kivo=(33 209 40 40)
at 53 229
sleep 0.5
ring0=$(grab "${kivo[@]}")
notches 4 1
ring1=$(settled "${kivo[@]}" "$ring0")
! same "$ring1" "$ring0" || fail "a notch up did not turn the Kivo"
screenshot "wheel-1-kivo-turned"
notches 4 9 # to the top, 5, and no further
ring5=$(settled "${kivo[@]}" "$ring1")
! same "$ring5" "$ring1" || fail "nine more notches did not turn the Kivo"
# Three notches down from 5 are 2, not 0 as they would be at two steps a notch; two more are 0.
notches 5 3
ring2=$(settled "${kivo[@]}" "$ring5")
! same "$ring2" "$ring5" || fail "notches down did not turn the Kivo"
! same "$ring2" "$ring0" || fail "three notches down from the top went back to the start"
notches 5 2
ring=$(settled "${kivo[@]}" "$ring2")
same "$ring" "$ring0" || fail "five notches down from the top did not come back to the start"

# Over the panel away from the Kivos, between the first LCD and the first row of Kivos.
lcd=(32 102 378 26)
combo=(96 40 260 14)
at 219 171
sleep 0.5
lcd0=$(grab "${lcd[@]}")
combo0=$(grab "${combo[@]}")
notches 5 1
lcd1=$(settled "${lcd[@]}" "$lcd0")
! same "$lcd1" "$lcd0" || fail "a notch down did not step a bank"
notches 4 1
same "$(settled "${lcd[@]}" "$lcd1")" "$lcd0" || fail "a notch up did not step the bank back"
# One notch is one bank: the surface's own Bank Up button brings it back.
notches 5 1
same "$(settled "${lcd[@]}" "$lcd0")" "$lcd1" || fail "a notch down went elsewhere the second time"
at $(( 5 + 359 + 15 )) $(( 31 + 593 + 15 ))
xdotool click 1
sleep 0.3
at 219 171
same "$(settled "${lcd[@]}" "$lcd1")" "$lcd0" || fail "one bank up did not undo one notch down"
# Four banks are a page: the layout box shows the second page. One notch at a time, each seen
# to land: a program slowed down (the sanitizer build) may still be busy with the click above.
shown=$lcd0
for _ in 1 2 3 4; do
    notches 5 1
    next=$(settled "${lcd[@]}" "$shown")
    ! same "$next" "$shown" || fail "a notch down on the way to the next page did not step a bank"
    shown=$next
done
combo2=$(settled "${combo[@]}" "$combo0")
! same "$combo2" "$combo0" || fail "four notches down did not reach the next page"
screenshot "wheel-2-next-page"
notches 4 4
same "$(settled "${combo[@]}" "$combo2")" "$combo0" || fail "four notches up did not come back to the first page"

kill -0 "$pid" || fail "the program ended"
stop_program "$pid"
stop_xvfb
echo "wheel checks passed"
