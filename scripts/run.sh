#!/usr/bin/env bash
# Builds quorvel and starts it on $DISPLAY. Without a display it runs quorvel on a private
# Xvfb, writes a screenshot of the main window and stops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the program: the tests are built by scripts/test.sh.
QUORVEL_TARGET=quorvel "$root/scripts/build.sh" "$root/build"
bin="$root/build/quorvel"

if [ -n "${DISPLAY:-}" ]; then
    exec "$bin" "$@"
fi

echo "No DISPLAY is set: running quorvel on a private Xvfb."
. "$root/scripts/xvfb.sh"
start_xvfb
trap stop_xvfb EXIT
"$bin" "$@" &
pid=$!
# The tools of the program's own packages only (x11-utils, x11-apps): xwininfo finds the
# main window by its title, xwd takes its picture, which ImageMagick (installed with the
# tests) turns into a PNG where it is present.
win=""
for _ in $(seq 100); do
    win=$(xwininfo -root -tree 2>/dev/null | awk '/"quorvel: / { print $1; exit }' || true)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
# The window is mapped before the toolkit has drawn it: give the first drawing a moment.
sleep 1
shot="$root/build/quorvel-screenshot.xwd"
if [ -n "$win" ]; then
    xwd -silent -id "$win" >"$shot"
else
    xwd -silent -root >"$shot"
fi
if command -v convert >/dev/null; then
    convert "xwd:$shot" "${shot%.xwd}.png" && rm -f "$shot" && shot=${shot%.xwd}.png
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "Screenshot of the main window: $shot"
