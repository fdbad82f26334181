#!/usr/bin/env bash
# The quick check while working: builds only the unit tests into build/ and runs them. No
# display, no sanitizer build; scripts/test.sh runs everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
QUORVEL_TARGET=unit_tests "$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)" -L unit
