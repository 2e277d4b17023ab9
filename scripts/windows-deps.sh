#!/usr/bin/env bash
# Builds the libraries the Windows build needs and Debian ships for Linux only (libpng,
# libjpeg-turbo, pugixml, GoogleTest) with the MinGW-w64 toolchain, from Debian's own sources, into a
# prefix: scripts/windows-deps.sh [FOLDER] (default build/windows-deps), prefix FOLDER/prefix.
# A prefix that is complete is kept: a second run does nothing.
set -euo pipefail
shopt -s inherit_errexit
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(realpath -m "${1:-$root/build/windows-deps}")"
prefix="$folder/prefix"
jobs="${TEV_JOBS:-$(nproc)}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# The marker names what the prefix holds: a prefix of fewer libraries is built again.
complete="$prefix/.complete-png-jpeg-pugixml-gtest"
[ -f "$complete" ] && exit 0
rm -rf "$prefix" "$folder/build"
mkdir -p "$folder/src" "$folder/build" "$prefix"

# apt-get source needs deb-src entries; the machine's own sources give them, in a private apt
# state that leaves the system's lists as they are.
apt_dir="$folder/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    # Stanzas are separated by blank lines; only those that name binary packages get a source twin.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
             sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
        "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
done
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
)
# A third-party source without source packages fails its part of the update only.
apt-get "${apt_options[@]}" update -qq || echo "windows-deps: some source lists could not be read" >&2

cmake_cross=(
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTEV_WINDOWS_DEPS="$prefix"
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
)

fetch() { # package -> prints the unpacked source folder
    local package="$1" work="$folder/src/$1"
    rm -rf "$work"
    mkdir -p "$work"
    # The newest version a mirror lists may not be on it yet: the versions are tried newest first.
    local version
    for version in $(apt-cache "${apt_options[@]}" showsrc --only-source "$package" |
        sed -n 's/^Version: //p' | sort -u -r -V); do
        if (cd "$work" && apt-get "${apt_options[@]}" source -qq --only-source "$package=$version" \
            >/dev/null 2>&1); then
            find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
            return 0
        fi
        rm -rf "${work:?}"/*
    done
    echo "windows-deps: no source of $package could be fetched" >&2
    return 1
}

png_source="$(fetch libpng1.6)"
cmake -S "$png_source" -B "$folder/build/libpng" "${cmake_cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
cmake --build "$folder/build/libpng" -j "$jobs"
cmake --install "$folder/build/libpng"

jpeg_source="$(fetch libjpeg-turbo)"
cmake -S "$jpeg_source" -B "$folder/build/libjpeg-turbo" "${cmake_cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
cmake --build "$folder/build/libjpeg-turbo" -j "$jobs"
cmake --install "$folder/build/libjpeg-turbo"
# The framework asks for the library's internals (JPEG_INTERNALS) and includes its header inside
# a namespace of its own, where it looks up `boolean`; MinGW's headers define that type globally
# only, so the header is reached through a shim that declares it in the including scope.
cp "$jpeg_source/jpegint.h" "$prefix/include/"
mv "$prefix/include/jpeglib.h" "$prefix/include/jpeglib-turbo.h"
cat >"$prefix/include/jpeglib.h" <<'SHIM'
typedef unsigned char boolean;
#include "jpeglib-turbo.h"
SHIM

pugixml_source="$(fetch pugixml)"
cmake -S "$pugixml_source" -B "$folder/build/pugixml" "${cmake_cross[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
cmake --build "$folder/build/pugixml" -j "$jobs"
cmake --install "$folder/build/pugixml"

# GoogleTest from the sources Debian's googletest package installs, else from its source package.
gtest_source=/usr/src/googletest
[ -f "$gtest_source/CMakeLists.txt" ] || gtest_source="$(fetch googletest)"
cmake -S "$gtest_source" -B "$folder/build/googletest" "${cmake_cross[@]}" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
cmake --build "$folder/build/googletest" -j "$jobs"
cmake --install "$folder/build/googletest"

touch "$complete"
