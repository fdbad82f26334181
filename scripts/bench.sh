#!/usr/bin/env bash
# Benchmark of directory display (not a test): draws directories of 1,000, 10,000 and
# 30,000 entries with names of mixed length in the realized main window, and beside them
# the toolkit's floor, the same number of bare icon gadgets made unmanaged in a container
# sized first and managed in one call. Each is run with the program's allocator (jemalloc)
# and with the C library's. Each figure is the median of BENCH_RUNS runs (3), each run a
# fresh process, all kinds taking turns.
# Then the largest directories (BENCH_LARGE_SIZES, 100,000 entries): there each drawing takes
# minutes, so only the first drawing of the program and of the floor is measured, with the
# program's allocator, BENCH_LARGE_RUNS times (1), and set beside the 30,000 drawing.
# Last, the test of those sizes that the suite leaves out for its minutes of drawing
# (tests/gui/large_gui_test.cpp), unless BENCH_LARGE_TEST=0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
. "$root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
runs=${BENCH_RUNS:-3}
declare -A binary=([jemalloc]="$root/build/tests/bench/bench_draw"
    [libc]="$root/build/tests/bench/bench_draw_libc")

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{print $c}' | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

printf '%8s %9s %7s %7s %7s %7s %9s %7s %7s %7s %7s\n' entries allocator load draw redraw \
    reload "reload1%" "peak MiB" floor "floor re" "d/floor"
for n in ${BENCH_SIZES:-1000 10000 30000}; do
    declare -A program=() floor=()
    for _ in $(seq "$runs"); do
        for a in jemalloc libc; do
            program[$a]+="$("${binary[$a]}" program "$n")"$'\n'
            floor[$a]+="$("${binary[$a]}" floor "$n")"$'\n'
        done
    done
    declare -A draw=()
    for a in jemalloc libc; do
        mapfile -t p < <(printf '%s' "${program[$a]}")
        mapfile -t f < <(printf '%s' "${floor[$a]}")
        draw[$a]=$(column 4 "${p[@]}")
        floor_draw=$(column 4 "${f[@]}")
        printf '%8s %9s %7s %7s %7s %7s %9s %9.1f %7s %7s %7s\n' "$n" "$a" "$(column 3 "${p[@]}")" \
            "${draw[$a]}" "$(column 5 "${p[@]}")" "$(column 6 "${p[@]}")" "$(column 7 "${p[@]}")" \
            "$(awk -v r="$(column 8 "${p[@]}")" 'BEGIN {print r / 1024}')" "$floor_draw" \
            "$(column 5 "${f[@]}")" "$(ratio "${draw[$a]}" "$floor_draw")"
    done
    echo "         draw with jemalloc / draw with libc: $(ratio "${draw[jemalloc]}" "${draw[libc]}")"
    last_draw=${draw[jemalloc]}
done

large_runs=${BENCH_LARGE_RUNS:-1}
for n in ${BENCH_LARGE_SIZES:-100000}; do
    p=() f=()
    for _ in $(seq "$large_runs"); do
        p+=("$("${binary[jemalloc]}" draw "$n")")
        f+=("$("${binary[jemalloc]}" floor-draw "$n")")
    done
    d=$(column 4 "${p[@]}")
    floor_draw=$(column 4 "${f[@]}")
    printf '%8s %9s %7s %7s %7s %7s %9s %9.1f %7s %7s %7s\n' "$n" jemalloc "$(column 3 "${p[@]}")" \
        "$d" - - - "$(awk -v r="$(column 8 "${p[@]}")" 'BEGIN {print r / 1024}')" "$floor_draw" - \
        "$(ratio "$d" "$floor_draw")"
    if [ -n "${last_draw:-}" ]; then
        echo "         draw / draw of the largest size before: $(ratio "$d" "$last_draw")"
    fi
done

if [ "${BENCH_LARGE_TEST:-1}" != 0 ]; then
    "$root/build/tests/gui/large_gui_test"
fi
