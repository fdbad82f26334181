#!/usr/bin/env bash
# Installs the Debian packages quorvel needs, when any is missing.
#   scripts/deps.sh [run]   what building and running the program needs (scripts/run.sh)
#   scripts/deps.sh test    that and what the tests add (scripts/test.sh, scripts/unit.sh)
set -euo pipefail
mode=${1:-run}

# Building the program, and what it runs and shows: the file tools it starts, fonts for
# names in UTF-8, and a private X server with a screenshot for scripts/run.sh without a
# display.
run_packages=(
    build-essential cmake pkg-config
    libmotif-dev libxpm-dev libxt-dev libx11-dev
    libjemalloc2 libjemalloc-dev
    findutils coreutils util-linux
    xfonts-base xfonts-75dpi xfonts-100dpi
    xvfb x11-utils x11-apps
)
# The tests: GoogleTest, the cursor probe's XFixes, XTest for the drag test's pointer, Samba's
# testparm as the judge of the configuration files, the fuzz build's clang, valgrind, a window
# manager, the tools that drive and read the screen from outside, and the linters of
# scripts/test.sh.
test_packages=(
    googletest libgtest-dev libxfixes-dev libxtst-dev
    samba-common-bin
    clang libclang-rt-dev
    valgrind
    mwm xdotool imagemagick
    python3
    shellcheck clang-format
)

case $mode in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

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
