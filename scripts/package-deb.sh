#!/usr/bin/env bash
# Builds the Debian package from a release build with Debian's own build flags (hardening
# included), then checks it: tests/install/deb.sh extracts it and runs lintian.
#   scripts/package-deb.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
build=build/package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEV_BUILD_TESTS=OFF \
    -DCMAKE_C_FLAGS_RELEASE="$(flags CFLAGS) $(flags CPPFLAGS) -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="$(flags CXXFLAGS) $(flags CPPFLAGS) -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_STRIP="$PWD/scripts/package-strip.sh" > /dev/null
cmake --build "$build" -j "$jobs" --target tev-varnok tevtool tev_compressed_docs
rm -f "$build"/tev-varnok_*.deb
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
bash tests/install/deb.sh "$build"/tev-varnok_*.deb
