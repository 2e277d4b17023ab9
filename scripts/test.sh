#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite; tests that need a
# screen run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
jobs=$(nproc)
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEV_WARNINGS_AS_ERRORS=ON
cmake --build build/debug -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir build/debug --output-on-failure -j "$jobs"
