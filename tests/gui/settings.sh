#!/usr/bin/env bash
# The settings window driven with the mouse and keys: the second surface ports, a Shift step typed
# with a letter in it, another instrument folder picked in the folder chooser, an instrument moved
# to "Controlled", a definition added to the folder and read with "Reload", it too moved, OK; then
# the main window closed. The console file then holds the ports, the step, the folder and the
# instruments, and the identity query went out on the new output.
# TEV_KEEP_WORK=1 keeps the session's folder for a look afterwards.
source "$(dirname "$0")/lib.sh"
session=$1
work=$(mktemp -d)
trap '[ -n "${TEV_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

start_xvfb 1280x1024
"$session" "$work" >"$work/out.txt" 2>&1 &
pid=$!
main=$(wait_for_window 'settings session' 30) || fail "no main window"
sleep 1

# origin WINDOW: prints the window's top-left corner as "X Y".
origin() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }
# click_at WINDOW DX DY: a click at that offset from the window's corner.
click_at() {
    local x y
    read -r x y < <(origin "$1")
    xdotool mousemove $(( x + $2 )) $(( y + $3 )) click 1
    sleep 0.4
}
# gone TITLE-REGEX: true once no window of that title is mapped (within 5 seconds).
gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

click_at "$main" 55 47 # "Settings…"
settings=$(wait_for_window '^Tev Varnok - Settings$' 10) || fail "no settings window"
sleep 0.5

# pick WINDOW DX DY K: opens the combo box at that offset and picks item K of its menu, by the
# menu's own place (it opens where there is room, and late on a busy machine).
pick() {
    click_at "$1" "$2" "$3"
    local menu
    menu=$(wait_for_window '^menu$' 10) || fail "no menu for the combo box at $2,$3"
    sleep 0.2
    click_at "$menu" 40 $(( 20 * $4 - 10 ))
    gone '^menu$' || fail "the menu stayed open"
}

pick "$settings" 246 157 2 # "In": the second port
pick "$settings" 246 183 2 # "Out" likewise
click_at "$settings" 186 266 # the Shift step: select all, type (the letter is refused)
xdotool key ctrl+a
xdotool type --delay 30 "2x5"
sleep 0.3
screenshot "settings-1-control-tev"

click_at "$settings" 137 45 # "Instruments"
screenshot "settings-2-instruments"
click_at "$settings" 366 342 # the folder chooser's browse button
chooser=$(wait_for_window 'Choose a new directory' 10) || fail "no folder chooser"
click_at "$chooser" 308 436 # its file box: the folder typed, then "Open"
xdotool type --delay 5 "$work/second"
sleep 0.3
click_at "$chooser" 544 476
gone 'Choose a new directory' || fail "the folder chooser stayed open"
click_at "$settings" 56 146 # "Beta-Bravo" in "Available", then the right arrow
click_at "$settings" 224 196
screenshot "settings-3-instruments-chosen"
# A definition written while the window is open is offered once the folder is read again.
cat > "$work/second/charlie.tevi" <<XML
<InstrumentDefinition><InstrumentID>charlie</InstrumentID><ManufacturerName>Cee</ManufacturerName><ManufacturerID>Cee</ManufacturerID><DeviceName>Charlie</DeviceName><DeviceID>Charlie</DeviceID><ParamTable><Param><ParamID>vol</ParamID><FunctionName>Volume</FunctionName><ValueRangeMax>127</ValueRangeMax></Param></ParamTable></InstrumentDefinition>
XML
click_at "$settings" 412 342 # "Reload"
screenshot "settings-4-instruments-reloaded"
click_at "$settings" 56 146 # "Cee-Charlie", the only one available, then the right arrow
click_at "$settings" 224 196
click_at "$settings" 285 424 # OK
gone '^Tev Varnok - Settings$' || fail "OK left the settings open"

# The close button: the main component goes, saving the console file. A busy machine's program
# may miss the click while it still settles after the settings: again until it ends.
ended=no
for _ in 1 2 3; do
    kill -0 "$pid" 2>/dev/null || { ended=yes; break; }
    click_at "$main" 420 13
    wait_for_exit "$pid" 5 && { ended=yes; break; }
done
[ "$ended" = yes ] || { stop_program "$pid"; fail "the session did not end"; }
wait "$pid" || fail "the session failed: $(grep -v BadAtom "$work/out.txt")"
stop_xvfb

console="$work/main_console.tevc"
report="$work/report.txt"
[ -f "$console" ] || fail "no console file was written"
[ -f "$report" ] || fail "no report"
# element NAME: the text of the first element of that name in the console file.
element() { sed -n "s|.*<$1>\(.*\)</$1>.*|\1|p" "$console" | head -n1; }
[ "$(element MidiIn)" = "Tev Port 2" ] || fail "surface input: '$(element MidiIn)'"
[ "$(element MidiOut)" = "Tev Port 2" ] || fail "surface output: '$(element MidiOut)'"
[ "$(element MegaIncrement)" = "25" ] || fail "Shift step: '$(element MegaIncrement)'"
[ "$(element InstrumentsDirectory)" = "$work/second" ] || fail "folder: '$(element InstrumentsDirectory)'"
grep -q "<InstrumentID>bravo</InstrumentID>" "$console" || fail "the instrument moved is not in use"
grep -q "<InstrumentID>charlie</InstrumentID>" "$console" || fail "the instrument read with Reload is not in use"
grep -q "<InstrumentID>alpha</InstrumentID>" "$console" || fail "the instrument kept is no longer in use"
grep -q "<MidiOut>Synth Port</MidiOut>" "$console" || fail "the instrument kept lost its port"

query=$(sed -n 's/^query //p' "$report")
[ -n "$query" ] || fail "the report names no identity query"
grep -qx "sent Tev Port 2 $query" "$report" || fail "no identity query on the new output"
grep -qx "started Tev Port 2" "$report" || fail "the new input was not started"
if grep -qx "started Tev Port 1" "$report"; then fail "the old input is still started"; fi
echo "settings checks passed"
