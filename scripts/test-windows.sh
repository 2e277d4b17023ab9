#!/usr/bin/env bash
# The Windows stage in one: installs what it needs, builds libpng, libjpeg and GoogleTest for
# MinGW-w64 (kept between runs in build/windows-deps), cross-builds the program, tevtool and the
# test suite with warnings as errors, and runs the suite under Wine (the GUI tests on Xvfb).
#   scripts/test-windows.sh [JOBS]
# TEV_WINDOWS_BUILD and TEV_WINDOWS_DEPS name other folders for the build and the libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
build="${TEV_WINDOWS_BUILD:-build/windows}"
deps="${TEV_WINDOWS_DEPS:-build/windows-deps}"

bash scripts/install-windows-deps.sh
TEV_JOBS="$jobs" bash scripts/windows-deps.sh "$deps"

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DTEV_WINDOWS_DEPS="$deps/prefix" -DCMAKE_BUILD_TYPE=Checked -DTEV_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j "$jobs"

# One X server for the whole run: the build's Wine server, which outlives each test by design,
# shows its desktop there, and ends with the run. A test that fails is run once more: now and
# then Wine itself ends a program before it starts (no output, a few milliseconds) on a busy
# machine. The first failure stays in the log.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    ctest --test-dir "$1" --output-on-failure -j "$2" --repeat until-pass:2
    status=$?
    WINEPREFIX="$(realpath -m "$1/wine")" wineserver -k >/dev/null 2>&1
    exit $status' run-tests "$build" "$jobs"
