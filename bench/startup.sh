#!/usr/bin/env bash
# Start-up figures: from process start until the main window is loaded and painted (its title names
# the layout shown, and its picture is the one it keeps), with 100 instrument definitions and 10
# open layouts, against a bare JUCE program that only opens and paints a window, both in this run;
# and the program's peak resident memory once it is loaded.
#   bench/startup.sh BUILD_FOLDER
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/gui/lib.sh"
new_home

# 100 definitions (copies of the shipped ones under their own IDs) and 10 layouts of 100 controls.
instruments="$HOME/instruments"
mkdir -p "$instruments" "$HOME/layouts" "$HOME/.config/Tev Varnok"
for i in $(seq 0 99); do
    src=$(ls "$here/../instruments/"*.tevi | sed -n "$(( i % 4 + 1 ))p")
    sed "s|<InstrumentID>\([^<]*\)</InstrumentID>|<InstrumentID>\1-$i</InstrumentID>|" "$src" > "$instruments/def-$i.tevi"
done
layouts=""
for l in $(seq 0 9); do
    {
        echo "<CustomLayout><LayoutID>bench-$l</LayoutID>"
        for n in $(seq 1 100); do
            echo "<Control><ControlID>$n</ControlID><InstrumentID>TEVX-GM-CHANNEL-$(( (n % 25) * 4 + 1 ))</InstrumentID><ParamID>Volume</ParamID><Channel>0</Channel></Control>"
        done
        echo "</CustomLayout>"
    } > "$HOME/layouts/layout-$l.tevl"
    layouts="$layouts<Layout><LayoutPath>$HOME/layouts/layout-$l.tevl</LayoutPath><LayoutOrder>$l</LayoutOrder></Layout>"
done
echo "<Console><InstrumentsDirectory>$instruments</InstrumentsDirectory><LayoutList>$layouts</LayoutList></Console>" \
    > "$HOME/.config/Tev Varnok/main_console.tevc"

# "MS KB": milliseconds from start until the window of that title is loaded and painted, and the
# peak memory in kB then. Returns once the window is gone again.
time_to_painted() {
    python3 "$here/startup_watch.py" "$2" "$1"
}

start_xvfb 1280x1024
program_ms=() bare_ms=() program_kb=()
for round in 1 2 3 4 5 6 7; do
    out=$(time_to_painted "$build/bin/tev-varnok" '^Tev Varnok - ') || fail "the program's window: $out"
    read -r ms kb <<<"$out"
    program_ms+=("$ms") program_kb+=("$kb")
    out=$(time_to_painted "$build/bin/tev_bare_window" '^Bare Window$') || fail "the bare window: $out"
    read -r ms kb <<<"$out"
    bare_ms+=("$ms")
done
stop_xvfb

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
p=$(median "${program_ms[@]}") b=$(median "${bare_ms[@]}") k=$(median "${program_kb[@]}")
echo "startup_ms: $p ms"
echo "startup_bare_ms: $b ms"
awk -v p="$p" -v b="$b" 'BEGIN { printf "startup_ratio: %.3f x\n", p / b }'
awk -v k="$k" 'BEGIN { printf "startup_rss_mb: %.1f MB\n", k / 1024 }'
