#!/usr/bin/env bash
# The installed program on a first start: the user's definitions and layouts folders below the
# data home, given the shipped files (a user's own file of a shipped name kept), the console file
# of an older version naming the program folder read as the default, the first chooser in the
# user's layouts, and nothing written beside the program.
source "$(dirname "$0")/../gui/lib.sh"
build=$1
root=$(mktemp -d)
new_home
trap 'rm -rf "$TEST_HOME" "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr > /dev/null
program="$root/usr/bin/tev-varnok"
folder="$root/usr/lib/tev-varnok"
beside_before=$(cd "$folder" && find . | sort)
user="$HOME/.local/share/tev-varnok"

# A definition of the user's under a shipped name, and a console file as older versions wrote it.
mkdir -p "$user/Instruments" "$HOME/.config/Tev Varnok"
sed 's/Tev Examples/My Own Edit/' "$folder/Instruments/gm-channel.tevi" > "$user/Instruments/gm-channel.tevi"
cp "$user/Instruments/gm-channel.tevi" "$root/mine.tevi"
cat > "$HOME/.config/Tev Varnok/main_console.tevc" <<XML
<Console><LayoutDirectory>$folder</LayoutDirectory><InstrumentsDirectory>$folder/Instruments</InstrumentsDirectory></Console>
XML

start_xvfb 1280x1024
start_main_window "$program"

for shipped in "$folder"/Instruments/*.tevi "$folder"/Layouts/*.tevl; do
    name=${shipped#"$folder/"}
    [ -f "$user/$name" ] || fail "$name was not given to the user"
    [ "$name" = Instruments/gm-channel.tevi ] || cmp -s "$shipped" "$user/$name" || fail "$name differs from the shipped one"
done
cmp -s "$root/mine.tevi" "$user/Instruments/gm-channel.tevi" || fail "the user's own gm-channel.tevi was replaced"

width_of() { xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, g, "x"); print g[1]}'; }
run_width=$(width_of)

# Edit mode, Ctrl+O: the chooser shows the user's layouts; the shipped example opens from there.
xdotool mousemove 489 66 click 1
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+o
chooser=$(wait_for_window 'Select a layout file' 10) || fail "no file chooser"
sleep 0.5
screenshot "user-folders-1-chooser"
xdotool windowfocus --sync "$chooser" 2>/dev/null || true
xdotool mousemove 648 698 click 1
sleep 0.3
xdotool type --delay 5 "example.tevl"
sleep 0.3
xdotool mousemove 884 738 click 1 # "Open"
for _ in $(seq 50); do
    [ "$(xdotool getwindowname "$win")" = "Tev Varnok - example" ] && break
    sleep 0.1
done
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - example" ] || fail "the user's example did not open: $(xdotool getwindowname "$win")"
screenshot "user-folders-2-opened"

# Back to run mode, then the close button: the console file names the user's folders.
xdotool mousemove 489 66 click 1
sleep 1
close_x=$(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1]}')
xdotool mousemove $(( close_x + run_width - 16 )) 33 click 1
wait_for_exit "$pid" 15 || { stop_program "$pid"; fail "the window did not close"; }
stop_xvfb

console=$(cat "$HOME/.config/Tev Varnok/main_console.tevc")
element() { sed -n "s:.*<$1>\([^<]*\)</$1>.*:\1:p" <<< "$console" | head -n1; }
[ "$(element InstrumentsDirectory)" = "$user/Instruments" ] || fail "instruments folder '$(element InstrumentsDirectory)'"
[ "$(element LayoutDirectory)" = "$user/Layouts" ] || fail "layouts folder '$(element LayoutDirectory)'"
[ "$(element LayoutPath)" = "$user/Layouts/example.tevl" ] || fail "layout '$(element LayoutPath)'"
[ "$(cd "$folder" && find . | sort)" = "$beside_before" ] || fail "files were written beside the program"

# An absolute XDG_DATA_HOME holds the folders; a relative one is ignored.
for data in "$HOME/data" relative/data; do
    rm -rf "$user" "$HOME/data" "$HOME/.config/Tev Varnok"
    start_xvfb 1280x1024
    XDG_DATA_HOME=$data "$program" &
    pid=$!
    wait_for_window '^Tev Varnok' 30 > /dev/null || fail "no main window with XDG_DATA_HOME=$data"
    stop_program "$pid"
    stop_xvfb
    case $data in
        /*) expected="$data/tev-varnok" ;;
        *) expected="$user" ;;
    esac
    [ -f "$expected/Instruments/gm-channel.tevi" ] && [ -f "$expected/Layouts/example.tevl" ] \
        || { find "$HOME" "$root" -path '*tev-varnok*' >&2; fail "XDG_DATA_HOME=$data: nothing in $expected"; }
done
[ ! -e "$HOME/relative" ] && [ ! -e "$folder/relative" ] || fail "a relative XDG_DATA_HOME was used"
echo "user folders checks passed"
