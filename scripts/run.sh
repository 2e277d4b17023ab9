#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEV_BUILD_TESTS=OFF
cmake --build build/release --target tev-varnok
# A first start opens the example layout, so there is something to play at once.
if [ "$#" -eq 0 ]; then
    set -- "$PWD/layouts/example.tevl"
fi
exec build/release/bin/tev-varnok "$@"
