#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given), installing packages first.
# QUORVEL_TARGET, when set, names the one target to build (scripts/run.sh builds only the
# program); otherwise everything is built, the tests too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DQUORVEL_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" ${QUORVEL_TARGET:+--target "$QUORVEL_TARGET"}
