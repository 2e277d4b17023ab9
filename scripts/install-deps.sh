#!/usr/bin/env bash
# Installs every Debian package the program, its tests and its tools need (bookworm). Another
# stage installs its own list through here, without what the packages merely recommend:
#   scripts/install-deps.sh --only PACKAGE...
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config git
    juce-modules-source juce-tools
    libasound2-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev libpugixml-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    fonts-dejavu-core shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl appstream
    groff-base dpkg-dev lintian
    libgtest-dev libgmock-dev libbenchmark-dev clang-format
    clang libclang-rt-14-dev
    xvfb xauth x11-utils xdotool imagemagick
)

install_options=()
if [ "${1:-}" = --only ]; then
    shift
    packages=("$@")
    install_options=(--no-install-recommends)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${install_options[@]}" "${missing[@]}"
