#!/usr/bin/env bash
# Installs the Debian packages of the Windows stage (bookworm): the MinGW-w64 cross toolchain with
# posix threads, Wine to run what it builds, and llvm's archiver (binutils' takes minutes on the
# framework's objects). Also what scripts/windows-deps.sh needs to build the libraries Debian does
# not ship for MinGW.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    wine wine64 llvm
    cmake ninja-build dpkg-dev googletest
    xvfb xauth
)

exec bash "$(dirname "$0")/install-deps.sh" --only "${packages[@]}"
