#!/usr/bin/env bash
# Installs what is needed, builds the program and tevtool beside it, and starts the program.
# Arguments go to the program unchanged.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEV_BUILD_TESTS=OFF
cmake --build build/release --target tev-varnok tevtool

# A first start opens the example layout, so there is something to play at once. Later starts
# leave it out: the program reopens the layouts of the last session, and a layout named here
# would push them aside.
source scripts/first-start.sh
if [ "$#" -eq 0 ] && is_first_start; then
    set -- "$PWD/layouts/example.tevl"
fi
exec build/release/bin/tev-varnok "$@"
