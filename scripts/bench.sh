#!/usr/bin/env bash
# Benchmark of directory display: loads and draws 1,000, 10,000 and 30,000 entries in the
# realized main window (each size in a fresh process), beside the toolkit's own time for the
# same number of bare icon gadgets created in one batch.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
. "$root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
bench="$root/build/tests/bench/bench_draw"
printf '%-8s %10s %12s %12s %14s %10s %14s\n' entries "load (s)" "draw (s)" "redraw (s)" "peak RSS MiB" "bare (s)" "draw / bare"
for n in ${BENCH_SIZES:-1000 10000 30000}; do
    read -r _ _ draw redraw rss <<<"$("$bench" program "$n")"
    read -r _ _ bare _ _ <<<"$("$bench" bare "$n")"
    read -r _ _ load _ _ <<<"$("$bench" load "$n")"
    printf '%-8s %10s %12s %12s %14.1f %10s %14.2f\n' "$n" "$load" "$draw" "$redraw" "$(awk -v r="$rss" 'BEGIN{print r/1024}')" "$bare" \
        "$(awk -v a="$draw" -v b="$bare" 'BEGIN{print a/b}')"
done
