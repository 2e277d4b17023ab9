#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer; their
# own code with warnings as errors) in build/fuzz, seeds each from the shipped files and the test
# fixtures, runs each for the given number of seconds, several at a time, and prints for each target
#   fuzz_TARGET_execs N
#   fuzz_TARGET_crashes N
# A run that finds something is started again with what it has learnt, until the time is up; the
# inputs that crashed, leaked, hung or ran out of memory are kept in build/fuzz/findings/TARGET/.
# The exit status is 1 when anything was found.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]      (default: 60 seconds, every target)
#   0 seconds builds the targets and runs each once over its seeds, no mutation: the test script's
#   check that the targets still build and that no shipped or test file (the findings' fixtures
#   among them) crashes a loader.
#   FUZZ_PARALLEL=N   how many targets run at once (default: the smaller of 8 and the cores)
#   FUZZ_BUILD=DIR    the build folder (default: build/fuzz)
#   FUZZ_BUILD_JOBS=N compile jobs (default: the cores)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
cores=$(nproc)
parallel=${FUZZ_PARALLEL:-$((cores < 8 ? cores : 8))}

bash scripts/install-deps.sh
build=$(realpath -m "${FUZZ_BUILD:-build/fuzz}")
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEV_FUZZ=ON -DTEV_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$cores}" --target fuzz_all
# The targets are listed once, in fuzz/CMakeLists.txt, which writes their names here.
mapfile -t all < "$build/fuzz-targets.txt"
targets=("$@")
[ "${#targets[@]}" -eq 0 ] && targets=("${all[@]}")

# ---- seeds: the files the program reads, taken apart where a target reads only a piece ----
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
definitions=(instruments/*.tevi)
mapfile -t -O "${#definitions[@]}" definitions < <(find tests/fixtures -name '*.tevi' | sort)

mkdir -p "$seeds/definition_loader" "$seeds/layout_loader" "$seeds/console_loader" \
    "$seeds/parameter_message" "$seeds/alert_format" "$seeds/surface_decoder"
n=0
for file in "${definitions[@]}"; do
    cp "$file" "$seeds/definition_loader/$((n++))-$(basename "$file")"
done
cp layouts/*.tevl "$seeds/layout_loader/"
find tests/fixtures -name '*.tevl' -exec cp {} "$seeds/layout_loader/" \;
cp fuzz/seeds/*.tevc "$seeds/console_loader/"
find tests/fixtures -name '*.tevc' -exec cp {} "$seeds/console_loader/" \;

# Each message template of every definition; the fuzz target reads the template from the start
# of its input and the mask geometry from the end.
n=0
cat "${definitions[@]}" | grep -ao '<Message>[^<]*</Message>' | sed 's/<[^>]*>//g' | sort -u |
    while IFS= read -r message; do
        printf '%s\x07\x01\x04\x04\x01\x04\x03\x02\x07\x07\x01\x07\x01' "$message" \
            >"$seeds/parameter_message/$((n++))"
    done

# Every text of the translation table, the alert formats among them.
n=0
grep -o '= ".*"$' resources/local.tevs | sed 's/^= "//; s/"$//' | while IFS= read -r text; do
    printf '%s' "$text" >"$seeds/alert_format/$((n++))"
done

# The inputs that once took time growing with the square of their size, made here as they are too
# large to keep: a long alert format past the formatter's cap, and a definition whose value texts
# come in the reverse of their order.
printf 'an alert text of the table, long past the cap: %%s %%d %%x\n%.0s' $(seq 3000) >"$seeds/alert_format/long-format"
{
    printf '<InstrumentDefinition><InstrumentID>v</InstrumentID><ManufacturerName>M</ManufacturerName>'
    printf '<ManufacturerID>m</ManufacturerID><DeviceName>D</DeviceName><DeviceID>d</DeviceID>'
    printf '<ParamTable><Param valuetext="v"><ParamID>p</ParamID><FunctionName>P</FunctionName></Param>'
    printf '</ParamTable><ValueTextList><ValueText name="v">'
    seq 20000 -1 1 | sed 's|.*|<Text value="&">t&</Text>|' | tr -d '\n'
    printf '</ValueText></ValueTextList></InstrumentDefinition>'
} >"$seeds/definition_loader/value-texts-reversed.tevi"

n=0
grep -v '^#' fuzz/seeds/surface-messages.txt | while read -r line; do
    [ -n "$line" ] || continue
    printf "$(printf '%s' "$line" | sed 's/\([0-9A-Fa-f][0-9A-Fa-f]\) */\\x\1/g')" >"$seeds/surface_decoder/$((n++))"
done

# ---- runs ----
dictionary() {
    case "$1" in
        definition_loader | layout_loader | console_loader) echo "-dict=$root/fuzz/xml.dict" ;;
        alert_format) echo "-dict=$root/fuzz/alert.dict" ;;
    esac
}

run_target() {
    local target=$1 corpus=$build/corpus/$1 findings=$build/findings/$1 logs=$build/logs/$1
    mkdir -p "$corpus" "$findings" "$logs"
    local end=$((SECONDS + seconds)) round=0 execs=0 once=0
    [ "$seconds" -eq 0 ] && once=1
    while [ $((end - SECONDS)) -gt 0 ] || [ "$once" -eq 1 ]; do
        local limit=-max_total_time=$((end - SECONDS))
        [ "$once" -eq 1 ] && limit=-runs=0
        once=0
        round=$((round + 1))
        local log=$logs/run-$round.log
        # The scratch files of a target go to /dev/shm; its working folder is its log folder.
        (cd "$logs" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$build/bin/fuzz_$target" "$limit" -timeout=20 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
            $(dictionary "$target") "$corpus" "$seeds/$target") >"$log" 2>&1 || true
        local ran
        ran=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
        if [ -z "$ran" ]; then
            # A crash ends the run before its statistics: its last status line tells how far it got.
            ran=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || true)
        fi
        execs=$((execs + ${ran:-0}))
    done
    local crashes
    crashes=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    printf 'fuzz_%s_execs %d\nfuzz_%s_crashes %d\n' "$target" "$execs" "$target" "$crashes" >"$logs/result"
}

rm -rf "$build/findings" "$build/logs"
running=0
for target in "${targets[@]}"; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

found=0
for target in "${targets[@]}"; do
    cat "$build/logs/$target/result"
    if ! grep -q "crashes 0$" "$build/logs/$target/result"; then
        found=1
    fi
done
exit "$found"
