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
# would push them aside. The console file keeps that session, in the freedesktop config folder
# (XDG_CONFIG_HOME only when it is an absolute path).
config_home=${XDG_CONFIG_HOME:-}
[[ "$config_home" == /* ]] || config_home=$HOME/.config
first_start=1
[ -e "$config_home/Tev Varnok/main_console.tevc" ] && first_start=0
# A folder of an earlier version in ~/.config is taken over when the program finds none of its own.
[ ! -d "$config_home/Tev Varnok" ] && [ -e "$HOME/.config/Tev Varnok/main_console.tevc" ] && first_start=0
if [ "$#" -eq 0 ] && [ "$first_start" -eq 1 ]; then
    set -- "$PWD/layouts/example.tevl"
fi
exec build/release/bin/tev-varnok "$@"
