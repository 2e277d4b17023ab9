#!/usr/bin/env bash
# Checks scripts/stages.sh, the stage runner of the test command: each case is a small script that
# sources it and runs a few stages; the case gives the exit status, the last line of the output
# and the marks the stages that must not have run leave behind.
#   tests/scripts/stages_test.sh
set -uo pipefail
stages=$(realpath "$(dirname "$0")/../../scripts/stages.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME STATUS LAST_LINE ABSENT_MARK BODY
check() {
    local name=$1 want_status=$2 want_last=$3 absent=$4 body=$5 dir=$work/$1
    mkdir -p "$dir"
    printf 'set -euo pipefail\ncd "%s"\nsource "%s"\n%s\nstages_passed\n' "$dir" "$stages" "$body" >"$dir/script.sh"
    local output status last
    output=$(bash "$dir/script.sh" 2>&1)
    status=$?
    last=$(printf '%s\n' "$output" | tail -n 1)
    local problems=()
    [ "$status" -eq "$want_status" ] || problems+=("status $status, wanted $want_status")
    [ "$last" = "$want_last" ] || problems+=("last line '$last', wanted '$want_last'")
    if [ -n "$absent" ] && [ -e "$dir/$absent" ]; then
        problems+=("'$absent' was made: a command ran after the failure")
    fi
    if [ "${#problems[@]}" -gt 0 ]; then
        failures=$((failures + 1))
        printf 'FAIL %s:\n' "$name"
        printf '    %s\n' "${problems[@]}"
        echo '  output:'
        printf '%s\n' "$output" | sed 's/^/    /'
    else
        printf 'ok   %s\n' "$name"
    fi
}

# shellcheck disable=SC2016 # the bodies are expanded by the scripts they make
{
check all-pass 0 'all stages passed: debug, fuzz seeds, windows' '' '
stage debug true
stage "fuzz seeds" true
stage windows true'

check stops-at-failure 1 'FAILED stage: sanitizers' later '
stage debug true
stage sanitizers false
stage package touch later'

check keeps-the-status 5 'FAILED stage: package' '' '
stage debug true
stage package bash -c "exit 5"'

check fails-inside-a-function 1 'FAILED stage: debug' after '
debug() { false; touch after; }
stage debug debug'

check fails-inside-a-pipeline 1 'FAILED stage: debug' after '
debug() { false | cat; touch after; }
stage debug debug'

check failure-of-the-first 1 'FAILED stage: set-up' later '
stage set-up false
stage debug touch later'

check skipped-is-not-passed 0 'all stages passed: debug, package (skipped: windows)' '' '
stage debug true
stage package true
stage windows bash -c "exit 77"'

check skipped-in-between 0 'all stages passed: debug, package (skipped: fuzz seeds, windows)' '' '
stage debug true
stage "fuzz seeds" bash -c "exit 77"
stage package true
stage windows bash -c "exit 77"'
}

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
