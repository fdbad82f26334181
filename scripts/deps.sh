#!/usr/bin/env bash
# Installs the Debian packages quorvel needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libmotif-dev libxpm-dev libxt-dev libx11-dev libxfixes-dev
    googletest libgtest-dev
    xvfb xdotool x11-utils mwm xfonts-base xfonts-75dpi xfonts-100dpi imagemagick
    findutils coreutils util-linux python3
    samba-common-bin clang libclang-rt-dev
    valgrind
    libjemalloc2 libjemalloc-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
