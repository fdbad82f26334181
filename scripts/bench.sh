#!/usr/bin/env bash
# Benchmark of directory display (not a test): draws directories of 1,000, 10,000 and
# 30,000 entries with names of mixed length in the realized main window, and beside them
# the toolkit's floor, the same number of bare icon gadgets made unmanaged in a container
# sized first and managed in one call. Each figure is the median of BENCH_RUNS runs (3),
# each run a fresh process, program and floor taking turns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
. "$root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
bench="$root/build/tests/bench/bench_draw"
runs=${BENCH_RUNS:-3}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

printf '%8s %9s %9s %10s %9s %11s %12s %11s %13s\n' entries "load (s)" "draw (s)" "redraw (s)" \
    "peak MiB" "floor draw" "floor redraw" "draw/floor" "redraw/floor"
for n in ${BENCH_SIZES:-1000 10000 30000}; do
    program=() floor=()
    for _ in $(seq "$runs"); do
        program+=("$("$bench" program "$n")")
        floor+=("$("$bench" floor "$n")")
    done
    column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{print $c}' | median; }
    load=$(column 3 "${program[@]}")
    draw=$(column 4 "${program[@]}")
    redraw=$(column 5 "${program[@]}")
    rss=$(column 6 "${program[@]}")
    floor_draw=$(column 4 "${floor[@]}")
    floor_redraw=$(column 5 "${floor[@]}")
    printf '%8s %9s %9s %10s %9.1f %11s %12s %11.2f %13.2f\n' "$n" "$load" "$draw" "$redraw" \
        "$(awk -v r="$rss" 'BEGIN {print r / 1024}')" "$floor_draw" "$floor_redraw" \
        "$(awk -v a="$draw" -v b="$floor_draw" 'BEGIN {print a / b}')" \
        "$(awk -v a="$redraw" -v b="$floor_redraw" 'BEGIN {print a / b}')"
done
