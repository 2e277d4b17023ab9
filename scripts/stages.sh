# shellcheck shell=bash
# The stages of a script that checks in several steps, sourced by it (scripts/test.sh):
#   stage NAME COMMAND...   runs COMMAND; stops the script at its failure, naming the stage
#   stages_passed           the closing line, naming the stages that ran
# A command that exits with 77 skipped itself (nothing it needs is there): the script goes on,
# and the closing line says the stage did not run.

stages_ran=()
stages_skipped=()

stage() {
    local name=$1 status=0
    shift
    echo "==> stage: $name"
    # A subshell of its own keeps errexit in force inside the command, functions included, which
    # a test of its status (if, ||) would switch off.
    set +e
    (
        set -e
        "$@"
    )
    status=$?
    set -e
    if [ "$status" -eq 77 ]; then
        echo "skipped stage: $name"
        stages_skipped+=("$name")
    elif [ "$status" -ne 0 ]; then
        echo "FAILED stage: $name" >&2
        exit "$status"
    else
        stages_ran+=("$name")
    fi
}

stages_joined() {
    local IFS=,
    local joined="$*"
    echo "${joined//,/, }"
}

stages_passed() {
    local line
    line="all stages passed: $(stages_joined "${stages_ran[@]}")"
    [ "${#stages_skipped[@]}" -gt 0 ] && line+=" (skipped: $(stages_joined "${stages_skipped[@]}"))"
    echo "$line"
}
