#!/usr/bin/env bash
# The installed program on a first start with a fresh home: it writes its console file below the
# configuration home and nothing into the data home (the system's entry, MIME package and icons
# serve). A definitions folder the user made is given the shipped files (a user's own file of a
# shipped name kept); a console file of an older installation, naming the folder below lib/, reads
# as the default; the first chooser shows the shipped layouts; nothing is written beside the
# program; XDG_CONFIG_HOME and XDG_DATA_HOME are honoured.
source "$(dirname "$0")/../gui/lib.sh"
build=$1
root=$(mktemp -d)
new_home
trap 'rm -rf "$TEST_HOME" "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr > /dev/null
program="$root/usr/bin/tev-varnok"
folder="$root/usr/share/tev-varnok"
installed_before=$(cd "$root/usr" && find . | sort)
user="$HOME/.local/share/tev-varnok"
# The installation's own entry, where the desktop looks for it: a run must not hide it.
export XDG_DATA_DIRS="$root/usr/share:/usr/share"

start_xvfb 1280x1024
start_main_window "$program"
screenshot "user-folders-0-first-start"
stop_program "$pid"
stop_xvfb
[ -f "$HOME/.config/Tev Varnok/main_console.tevc" ] || fail "no console file below ~/.config"
[ -z "$(find "$HOME/.local/share" -mindepth 1 2>/dev/null)" ] \
    || fail "the installed program wrote into ~/.local/share: $(find "$HOME/.local/share")"

# A definitions folder of the user's, with a file under a shipped name, and a console file as
# older installations wrote it.
mkdir -p "$user/Instruments"
sed 's/Tev Examples/My Own Edit/' "$folder/Instruments/gm-channel.tevi" > "$user/Instruments/gm-channel.tevi"
cp "$user/Instruments/gm-channel.tevi" "$root/mine.tevi"
cat > "$HOME/.config/Tev Varnok/main_console.tevc" <<XML
<Console><LayoutDirectory>$root/usr/lib/tev-varnok</LayoutDirectory><InstrumentsDirectory>$root/usr/lib/tev-varnok/Instruments</InstrumentsDirectory></Console>
XML

start_xvfb 1280x1024
start_main_window "$program"

for shipped in "$folder"/Instruments/*.tevi; do
    name=${shipped#"$folder/"}
    [ -f "$user/$name" ] || fail "$name was not given to the user"
    [ "$name" = Instruments/gm-channel.tevi ] || cmp -s "$shipped" "$user/$name" || fail "$name differs from the shipped one"
done
cmp -s "$root/mine.tevi" "$user/Instruments/gm-channel.tevi" || fail "the user's own gm-channel.tevi was replaced"
[ ! -e "$user/Layouts" ] || fail "a layouts folder was made before anything was saved"

width_of() { xdotool getwindowgeometry "$win" | awk '/Geometry/ {split($2, g, "x"); print g[1]}'; }
run_width=$(width_of)

# Edit mode, Ctrl+O: the chooser shows the shipped layouts; the example opens from there.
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
[ "$(xdotool getwindowname "$win")" = "Tev Varnok - example" ] || fail "the example did not open: $(xdotool getwindowname "$win")"
screenshot "user-folders-2-opened"

# Back to run mode, then the close button: the console file names the folders in use.
xdotool mousemove 489 66 click 1
sleep 1
close_x=$(xdotool getwindowgeometry "$win" | awk '/Position/ {split($2, p, ","); print p[1]}')
xdotool mousemove $(( close_x + run_width - 16 )) 33 click 1
wait_for_exit "$pid" 15 || { stop_program "$pid"; fail "the window did not close"; }
stop_xvfb

console=$(cat "$HOME/.config/Tev Varnok/main_console.tevc")
element() { sed -n "s:.*<$1>\([^<]*\)</$1>.*:\1:p" <<< "$console" | head -n1; }
[ "$(element InstrumentsDirectory)" = "$user/Instruments" ] || fail "instruments folder '$(element InstrumentsDirectory)'"
[ "$(element LayoutPath)" = "$folder/Layouts/example.tevl" ] || fail "layout '$(element LayoutPath)'"
[ "$(cd "$root/usr" && find . | sort)" = "$installed_before" ] || fail "files were written into the installation"
[ ! -e "$user/Layouts" ] || fail "a layouts folder was made before anything was saved"

# An absolute XDG_CONFIG_HOME holds the console file and an absolute XDG_DATA_HOME the user's
# folders; relative ones are ignored.
for base in "$HOME/xdg" relative/xdg; do
    rm -rf "$user" "$HOME/xdg" "$HOME/.config/Tev Varnok"
    case $base in
        /*) data="$base/data/tev-varnok" config="$base/config" ;;
        *) data="$user" config="$HOME/.config" ;;
    esac
    mkdir -p "$data/Instruments"
    start_xvfb 1280x1024
    XDG_DATA_HOME=$base/data XDG_CONFIG_HOME=$base/config "$program" &
    pid=$!
    wait_for_window '^Tev Varnok' 30 > /dev/null || fail "no main window with XDG homes in $base"
    stop_program "$pid"
    stop_xvfb
    [ -f "$data/Instruments/gm-channel.tevi" ] \
        || { find "$HOME" -path '*tev-varnok*' >&2; fail "XDG_DATA_HOME=$base/data: nothing in $data"; }
    [ -f "$config/Tev Varnok/main_console.tevc" ] \
        || { find "$HOME" -name '*.tevc' >&2; fail "XDG_CONFIG_HOME=$base/config: no console file in $config"; }
done
[ ! -e "$HOME/relative" ] && [ ! -e "$folder/relative" ] || fail "a relative XDG folder was used"
echo "user folders checks passed"
