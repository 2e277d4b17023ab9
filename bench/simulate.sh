#!/usr/bin/env bash
# The tool's figure: 10,000 surface turns through `tevtool simulate`, each sent to a synth, on the
# shipped example layout; the median of 5 runs, start and teardown included, against a run of an
# empty script (start and teardown alone), both in this run.
#   bench/simulate.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
bin="$build/bin"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/gui/lib.sh"
new_home
work="$HOME"

layout_id=$(sed -n 's|.*<LayoutID>\(.*\)</LayoutID>.*|\1|p' "$bin/Layouts/example.tevl" | head -n1)
cat >"$work/console.tevc" <<EOF
<Console><MidiIn>Tev In</MidiIn><MidiOut>Tev Out</MidiOut>
<LayoutList><Layout><LayoutPath>$bin/Layouts/example.tevl</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList>
<Split><SplitMode>0</SplitMode><SplitItem><SplitPosition>0</SplitPosition><LayoutID>$layout_id</LayoutID><StartControl>1</StartControl></SplitItem></Split>
<InstrumentList><Instrument><InstrumentID>TEVX-SYSEX-SYNTH</InstrumentID><MidiOut>Synth</MidiOut><Channels>0</Channels></Instrument></InstrumentList>
</Console>
EOF
# Kivo 42 holds the sysex synth's cutoff: one step up, one down, so that every turn sends.
for _ in $(seq 5000); do printf 'turn 42 1\nturn 42 -1\n'; done >"$work/turns.txt"
: >"$work/empty.txt"

# Milliseconds for one run of that script; fails unless every turn reached the synth.
run_ms() {
    local start end sent
    start=$(date +%s%N)
    "$bin/tevtool" simulate --instruments "$bin/Instruments" --console "$work/console.tevc" "$1" >"$work/out.txt"
    end=$(date +%s%N)
    sent=$(grep -c '^Synth < ' "$work/out.txt" || true)
    [ "$sent" -eq "$2" ] || { echo "simulate.sh: $sent messages to the synth, not $2" >&2; exit 1; }
    echo $(( (end - start) / 1000000 ))
}

# The tool opens no window, but JUCE still connects to a display when it finds one: its own, so
# that no other server's end cuts a run short.
start_xvfb 640x480
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
turns=() empty=()
for _ in 1 2 3 4 5; do
    turns+=("$(run_ms "$work/turns.txt" 10000)")
    empty+=("$(run_ms "$work/empty.txt" 0)")
done
stop_xvfb
echo "simulate_10k_turns_ms: $(median "${turns[@]}") ms"
echo "simulate_empty_ms: $(median "${empty[@]}") ms"
