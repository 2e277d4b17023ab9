#!/usr/bin/env bash
# Start-up figures: from process start until the main window is on the screen, with 100 instrument
# definitions and 10 open layouts, against a bare JUCE program that only opens a window, both in
# this run; and the program's peak resident memory at that point.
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

# Milliseconds from start until a window of that title is visible; the peak memory in kB then.
time_to_window() {
    local start pid rss
    start=$(date +%s%N)
    "$1" > /dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "$2" > /dev/null 2>&1; do sleep 0.005; done
    echo "$(( ($(date +%s%N) - start) / 1000000 )) $(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
    kill -9 "$pid"; wait "$pid" 2>/dev/null || true
}

start_xvfb 1280x1024
program_ms=() bare_ms=() rss=0
for round in 1 2 3 4 5; do
    read -r ms kb < <(time_to_window "$build/bin/tev-varnok" '^Tev Varnok')
    program_ms+=("$ms"); rss=$kb
    read -r ms kb < <(time_to_window "$build/bin/tev_bare_window" '^Bare Window$')
    bare_ms+=("$ms")
done
stop_xvfb

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
p=$(median "${program_ms[@]}") b=$(median "${bare_ms[@]}")
echo "startup_ms: $p ms"
echo "startup_bare_ms: $b ms"
awk -v p="$p" -v b="$b" 'BEGIN { printf "startup_ratio: %.3f x\n", p / b }'
awk -v k="$rss" 'BEGIN { printf "startup_rss_mb: %.1f MB\n", k / 1024 }'
