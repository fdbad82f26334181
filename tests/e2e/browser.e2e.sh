#!/usr/bin/env bash
# The real binary started as a person would start it: its title, File/Exit by mouse and by
# keys, an unset HOME, and the Share menu that only root with group 0 gets.
. "$(dirname "$0")/lib.sh"
bin=$1
start_xvfb

home="$E2E_TMP/home dir"
mkdir -p "$home/sub" && echo hi > "$home/file"
chmod -R a+rX "$E2E_TMP"

# The icon area of a main window placed at the top left of the screen (no window manager).
icon_area=540x300+20+90

echo "- title is the home directory; File/Exit with the mouse ends with status 0"
HOME=$home "$bin" & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
wait_for_title "$win" "quorvel: $home" || fail "title"
[ "$(unique_colours "$win" "$icon_area")" -gt 1 ] || fail "no icons drawn for a home with entries"
xdotool mousemove --window "$win" 25 16 click 1
read -r w h x y <<<"$(wait_for_popup)"
[ -n "${h:-}" ] || fail "File menu did not open"
xdotool mousemove $((x + w / 2)) $((y + h - 12)) click 1 # Exit is the last item
wait_for_exit "$pid"
[ "$EXIT_STATUS" = 0 ] || fail "Exit by mouse did not end with status 0 ($EXIT_STATUS)"

echo "- File/Exit with the keyboard (F10, Down, the mnemonic x) ends with status 0"
HOME=$home "$bin" & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
xdotool windowfocus --sync "$win"
xdotool key F10; sleep 0.3; xdotool key Down
# The mnemonic only works once the pane is up: wait for it rather than for a fixed time.
[ -n "$(wait_for_popup)" ] || fail "File menu did not open by keys"
xdotool key x
wait_for_exit "$pid"
[ "$EXIT_STATUS" = 0 ] || fail "Exit by keys did not end with status 0 ($EXIT_STATUS)"

echo "- HOME unset: it runs, with an empty icon area"
env -u HOME "$bin" & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel$') || fail "no main window without HOME"
sleep 0.5
kill -0 "$pid" || fail "exited without HOME"
[ "$(unique_colours "$win" "$icon_area")" = 1 ] || fail "icons drawn without HOME"
kill "$pid"; wait "$pid" 2>/dev/null || true

# share_opens SECONDS COMMAND...: where the Share cascade stands, right of Directory, a click
# opens its menu within SECONDS. Where there is none, nothing can open: the short wait only
# gives a wrongly built menu its chance to show.
share_opens() {
    local limit=$1
    shift
    local who=("$@") pid win
    HOME=$home "${who[@]}" & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window '^quorvel: ') || fail "no main window for ${who[*]}"
    xdotool mousemove --window "$win" 155 16 click 1
    local geo
    geo=$(wait_for_popup "$limit")
    xdotool key Escape
    kill "$pid"; wait "$pid" 2>/dev/null || true
    [ -n "$geo" ]
}

if [ "$(id -u)" = 0 ] && [ "$(id -g)" = 0 ]; then
    echo "- root with group 0 has the Share menu"
    share_opens "$E2E_BOUND" "$bin" || fail "no Share menu for root"
fi
echo "- an unprivileged user has no Share menu, and sees its home"
nobody_bin=$(unprivileged_copy "$bin")
if [ "$(id -u)" = 0 ]; then
    share_opens 3 "${AS_NOBODY[@]}" "$nobody_bin" && fail "Share menu for user 65534"
    HOME=$home "${AS_NOBODY[@]}" "$nobody_bin" & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window '^quorvel: ') || fail "no main window for user 65534"
    wait_for_title "$win" "quorvel: $home" || fail "title for user 65534"
    kill "$pid"; wait "$pid" 2>/dev/null || true
else
    share_opens 3 "$nobody_bin" && fail "Share menu for an unprivileged user"
fi
echo "PASS"
