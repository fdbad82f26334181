#!/usr/bin/env bash
# Find from the menu, a search typed into the dialog, and a result dragged with the middle
# button from the results window onto the main window's icon area, which copies it into
# the current directory: as root and as an unprivileged user.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
start_xvfb

# While a drag is under way the toolkit grabs the server now and then, and a grabbed
# server holds back the requests of every other client, xdotool's fake pointer events
# among them: the drag would wait for a pointer that never moves. This small client asks
# the XTEST extension to be impervious to grabs, as a real pointer is, and drags with
# button 2 from one point of the screen to another in small steps.
cat >"$E2E_TMP/drag.c" <<'EOF'
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
int XTestGrabControl(Display*, Bool);
int XTestFakeMotionEvent(Display*, int, int, int, unsigned long);
int XTestFakeButtonEvent(Display*, unsigned int, Bool, unsigned long);
static void step(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XFlush(d);
    usleep(40000);
}
int main(int argc, char** argv) {
    if (argc != 5) return 2;
    int x1 = atoi(argv[1]), y1 = atoi(argv[2]), x2 = atoi(argv[3]), y2 = atoi(argv[4]);
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XTestGrabControl(d, True);
    step(d, x1, y1);
    XTestFakeButtonEvent(d, 2, True, 0);
    XFlush(d);
    usleep(200000);
    for (int i = 1; i <= 25; ++i) step(d, x1 + (x2 - x1) * i / 25, y1 + (y2 - y1) * i / 25);
    usleep(300000);
    XTestFakeButtonEvent(d, 2, False, 0);
    XSync(d, False);
    usleep(300000);
    XCloseDisplay(d);
    return 0;
}
EOF
cc -o "$E2E_TMP/drag" "$E2E_TMP/drag.c" -lX11 -l:libXtst.so.6 || fail "cannot build the drag helper"

mkdir -p "$E2E_TMP/data/sub"
echo "found me" >"$E2E_TMP/data/sub/needle one.txt"
echo "not me" >"$E2E_TMP/data/sub/other.txt"
chmod -R a+rX "$E2E_TMP"

# Where the fourth icon of the icon area stands (after ".", ".." and "existing"), in the
# main window placed at the top left of the screen.
fourth_icon=90x30+275+75

# find_by_mouse WINDOW PATTERN DIRECTORY: File/Find... by the mouse, the pattern "*" and the
# start directory replaced (a triple click selects the line), then Return.
find_by_mouse() {
    local win=$1 w h x y dialog
    xdotool mousemove --window "$win" 25 16 click 1
    read -r w h x y <<<"$(wait_for_popup)"
    [ -n "${h:-}" ] || fail "File menu did not open"
    xdotool mousemove $((x + w / 2)) $((y + h - 36)) click 1 # Find..., just above Exit
    dialog=$(wait_for_window '^Find file') || fail "no Find dialog"
    xdotool mousemove --window "$dialog" 100 48 click --repeat 3 --delay 80 1
    xdotool type --delay 10 "$2"
    xdotool mousemove --window "$dialog" 100 113 click --repeat 3 --delay 80 1
    xdotool type --delay 10 "$3"
    xdotool key Return
}

# find_and_drop HOME COMMAND...: starts the program in HOME, searches the data for
# "needle*" and drags the one match onto the icon area.
find_and_drop() {
    local home=$1 pid win dialog results
    shift
    echo existing >"$home/existing"
    (cd "$E2E_TMP" && HOME=$home exec "$@") & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window '^quorvel: ') || fail "no main window"
    wait_for_title "$win" "quorvel: $home" || fail "title at start"
    [ "$(unique_colours "$win" "$fourth_icon")" = 1 ] || fail "something already drawn in the fourth icon's place"

    find_by_mouse "$win" 'needle*' "$E2E_TMP/data"
    results=$(wait_for_window 'Results of Find') || fail "no results window"
    [ "$(window_name "$results")" = "quorvel: Results of Find" ] || fail "results title"
    xdotool search --name '^Find file' >/dev/null 2>&1 && fail "the Find dialog stayed open"
    # No window manager: put the results beside the main window, not over it.
    xdotool windowmove --sync "$results" 650 0
    sleep 0.3

    # The first (only) item sits just below the results window's menu bar.
    "$E2E_TMP/drag" 750 46 300 250 || fail "drag helper failed"
    wait_until test -f "$home/needle one.txt"
    [ "$(cat "$home/needle one.txt" 2>/dev/null)" = "found me" ] || fail "the dropped file was not copied"
    [ -f "$home/other.txt" ] && fail "a file that did not match was copied"
    [ -f "$E2E_TMP/data/sub/needle one.txt" ] || fail "the source went away"
    sleep 0.3
    [ "$(unique_colours "$win" "$fourth_icon")" -gt 1 ] || fail "the copy is not among the icons"
    [ "$(window_name "$win")" = "quorvel: $home" ] || fail "title changed by the drop"
    kill -0 "$pid" || fail "the program ended"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

dropped_copy_is_the_users() {
    [ "$(stat -c %u "$1/needle one.txt")" = 65534 ] || fail "the copy is not the user's"
}

as_root_and_nobody "Find from the menu, drag a result onto the icon area" find_and_drop \
    dropped_copy_is_the_users

# Names that a line reader or a text conversion would get wrong. Each lies in a directory of
# its own, beside what a piece of it would name, and is found and dragged alone.
awkward_names=("$(printf 'needle\nline')" "$(printf 'needle\ttab')" "$(printf 'needle\033[1mbold')"
    "$(printf 'needle-\x85\x9b\xe9\xff')")
mkdir -p "$E2E_TMP/awk/home"
for i in "${!awkward_names[@]}"; do
    mkdir -p "$E2E_TMP/awk/d$i"
    printf 'awkward %s\n' "$i" >"$E2E_TMP/awk/d$i/${awkward_names[$i]}"
    # What the text up to a line end, a tab or an escape names; the pattern leaves it out.
    for piece in needle line tab; do echo decoy >"$E2E_TMP/awk/d$i/$piece"; done
done
echo "- as $(id -un): names with a line end, a tab, an escape and bytes 0x80 to 0xff"
(cd "$E2E_TMP/awk" && HOME=$E2E_TMP/awk/home exec "$bin") & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
wait_for_title "$win" "quorvel: $E2E_TMP/awk/home" || fail "title at start"
for i in "${!awkward_names[@]}"; do
    find_by_mouse "$win" 'needle?*' "$E2E_TMP/awk/d$i"
    wait_until no_window '^Find file'
    results=$(xdotool search --onlyvisible --name 'Results of Find' | tail -n1)
    [ -n "$results" ] || fail "no results window"
    xdotool windowmove --sync "$results" 650 0
    xdotool windowraise "$results"
    sleep 0.3
    "$E2E_TMP/drag" 750 46 300 250 || fail "drag helper failed"
    copy="$E2E_TMP/awk/home/${awkward_names[$i]}"
    wait_until test -f "$copy"
    [ "$(cat "$copy" 2>/dev/null)" = "awkward $i" ] || fail "name $i was not copied exactly"
    [ "$(find "$E2E_TMP/awk/home" -mindepth 1 -printf x | wc -c)" = $((i + 1)) ] || fail "something else was copied for name $i"
done
kill -0 "$pid" || fail "the program ended"
kill "$pid"; wait "$pid" 2>/dev/null || true

echo "PASS"
