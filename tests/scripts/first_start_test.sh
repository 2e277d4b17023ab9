#!/usr/bin/env bash
# Checks scripts/first-start.sh, which decides whether the run command opens the example layout:
# only when the program has no console file yet, wherever the config folder is.
#   tests/scripts/first_start_test.sh
set -uo pipefail
source "$(dirname "$0")/../../scripts/first-start.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME WANTED(first|later) XDG_CONFIG_HOME CONSOLE-FILES... (relative to the case's home)
check() {
    local name=$1 wanted=$2 xdg=$3
    shift 3
    local home=$work/$name
    mkdir -p "$home"
    for file in "$@"; do
        mkdir -p "$(dirname "$home/$file")"
        : >"$home/$file"
    done
    local got=later
    (HOME=$home XDG_CONFIG_HOME=${xdg//@/$home} is_first_start) && got=first
    if [ "$got" != "$wanted" ]; then
        failures=$((failures + 1))
        echo "FAIL $name: $got start, wanted $wanted"
    else
        echo "ok   $name"
    fi
}

check fresh first ""
check later later "" ".config/Tev Varnok/main_console.tevc"
check xdg-fresh first "@/xdg" ".config/Tev Varnok/other.txt"
check xdg-later later "@/xdg" "xdg/Tev Varnok/main_console.tevc"
# The program takes the old folder over when the new one is missing: not a first start.
check xdg-takes-over later "@/xdg" ".config/Tev Varnok/main_console.tevc"
# The new folder exists without a console file: the program uses it, and it is a first start.
check xdg-own-folder first "@/xdg" ".config/Tev Varnok/main_console.tevc" "xdg/Tev Varnok/local.tevs"
# A relative XDG_CONFIG_HOME counts for nothing, as in the program.
check relative-xdg later "relative" ".config/Tev Varnok/main_console.tevc"
check relative-fresh first "relative" "relative/Tev Varnok/main_console.tevc"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "first start checks passed"
