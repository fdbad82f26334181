#!/usr/bin/env bash
# Configures and builds into build/ (or the directory given), installing packages first.
# QUORVEL_TARGET, when set, names the one target to build (scripts/run.sh builds only the
# program, and needs only the program's packages; scripts/unit.sh builds the unit tests);
# otherwise everything is built, the tests too, with the packages the tests add.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
# The program alone needs only its own packages; anything more is a test of it.
if [ "${QUORVEL_TARGET:-}" = quorvel ]; then "$root/scripts/deps.sh" run; else "$root/scripts/deps.sh" test; fi
cmake -S "$root" -B "$build" -DQUORVEL_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" ${QUORVEL_TARGET:+--target "$QUORVEL_TARGET"}
