#!/usr/bin/env bash
# Builds quorvel and runs every test: unit, GUI and end-to-end, then the unit and GUI
# tests again in a sanitizer build, then the fuzz target of the configuration reader for a
# bounded time in a clang build of its own. Starts and stops its own Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build"
"$root/scripts/build.sh" "$root/build-asan" -DQUORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DQUORVEL_FUZZ=ON \
    -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs" --target smb_reader_fuzz

. "$root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
echo "Tests run on DISPLAY=$DISPLAY"

status=0
ctest --test-dir "$root/build" --output-on-failure -j"$jobs" -LE 'e2e|screen' || status=1
# The tests that read the screen back or click at positions: one at a time, no other
# test's window over theirs.
ctest --test-dir "$root/build" --output-on-failure -L screen || status=1
# The end-to-end tests time real windows: one at a time, so load cannot starve them.
ctest --test-dir "$root/build" --output-on-failure -L e2e || status=1

# Full stacks on malloc, so leak suppressions can match the toolkit frames that allocated.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "Sanitizer build: unit and GUI tests"
ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -L 'unit|gui' || status=1
ctest --test-dir "$root/build-asan" --output-on-failure -L screen || status=1

echo "Fuzzing the configuration reader"
ctest --test-dir "$root/build-fuzz" --output-on-failure -L fuzz || status=1
exit $status
