#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite three times: in a plain
# debug build, then in a build with AddressSanitizer and UndefinedBehaviorSanitizer, where any
# report fails the test that caused it, and last as a Windows build under Wine. Between them it
# builds and checks the Debian package. Tests that need
# a screen run under Xvfb.
# It stops at the first stage that fails, with "FAILED stage: NAME" and a non-zero status, and
# otherwise ends with "all stages passed: " and the stages that ran.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")

stage set-up bash scripts/install-deps.sh
stage format bash scripts/check-format.sh

debug() {
    cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEV_WARNINGS_AS_ERRORS=ON
    cmake --build build/debug -j "$jobs"
    "${xvfb[@]}" ctest --test-dir build/debug --output-on-failure -j "$jobs"
}
stage debug debug

sanitizers() {
    cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEV_WARNINGS_AS_ERRORS=ON -DTEV_SANITIZE=ON
    cmake --build build/asan -j "$jobs"
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    "${xvfb[@]}" ctest --test-dir build/asan --output-on-failure -j "$jobs"
}
stage sanitizers sanitizers

# The fuzz targets still build, and each runs once over its seeds: the shipped files and the test
# fixtures, among them every input fuzzing has found a fault with.
stage "fuzz seeds" bash scripts/fuzz.sh 0

# The Debian package from a release build with Debian's flags, extracted and checked with lintian.
stage package bash scripts/package-deb.sh "$jobs"

# Windows: the program, tevtool and the test suite cross-built with MinGW-w64, warnings as
# errors, and the suite run under Wine.
stage windows bash scripts/test-windows.sh "$jobs"

stages_passed
