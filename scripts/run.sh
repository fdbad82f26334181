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
shot="$root/build/quorvel-screenshot.png"
for _ in $(seq 100); do
    win=$(xdotool search --pid "$pid" --name '^quorvel: ' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.1
done
sleep 1
if [ -n "${win:-}" ]; then
    import -window "$win" "$shot"
else
    import -window root "$shot"
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "Screenshot of the main window: $shot"
