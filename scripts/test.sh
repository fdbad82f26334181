#!/usr/bin/env bash
# Builds quorvel and runs every test: unit, GUI and end-to-end, then the unit and GUI
# tests again in a sanitizer build, then the fuzz target of the configuration reader for a
# bounded time in a clang build of its own. Starts and stops its own Xvfb. Before any of it,
# the C++ files must be formatted as .clang-format says and every shell script must be
# passed by shellcheck; and the program must build in a Release build with -Werror too, where the
# optimizer's warnings differ from the plain build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/deps.sh" test
cd "$root"
# The tree's own files, never what a build directory holds.
mapfile -d '' cxx_files < <(find . \( -path './build*' -o -path ./.git \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
mapfile -d '' shell_files < <(find . \( -path './build*' -o -path ./.git \) -prune -o \
    -type f \( -name '*.sh' -o -path ./.ci/run \) -print0 | sort -z)
echo "Checking the format of ${#cxx_files[@]} C++ files and ${#shell_files[@]} shell scripts"
lint=0
clang-format --dry-run -Werror "${cxx_files[@]}" || lint=1
shellcheck "${shell_files[@]}" || lint=1
[ $lint -eq 0 ] || { echo "clang-format or shellcheck found the above" >&2; exit 1; }

echo "Release build with -Werror: the library and the program"
cmake -S "$root" -B "$root/build-rel" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WERROR=ON >/dev/null
cmake --build "$root/build-rel" -j"$jobs" --target quorvel_ui quorvel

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
