#!/usr/bin/env bash
# Icons dragged with the middle button (xdotool) onto an empty place of their own icon
# area: a plain file, "..", a directory. Each icon offers only its bare name; nothing may be
# copied (not from the directory quorvel was started in, not the tree above it), nothing
# warned, and the program must go on answering. As root and as an unprivileged user.
#
# With QUORVEL_E2E_VALGRIND=1 the program runs under valgrind's memcheck and must end
# through File/Exit without one error outside the suppressions: the toolkit's own transfer
# code reads the icon gadgets after a drop, which the sanitizer build cannot see.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
start_xvfb

# Which cursor the pointer shows: a drag under way shows the toolkit's drag icon instead of
# the icon area's own, which tells a drag that started from a press that went nowhere.
cat >"$E2E_TMP/cursor.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XFixesCursorImage* c = XFixesGetCursorImage(d);
    if (!c) return 1;
    printf("%lu\n", c->cursor_serial);
    return 0;
}
EOF
cc -o "$E2E_TMP/cursor" "$E2E_TMP/cursor.c" -lX11 -lXfixes || fail "cannot build the cursor helper"

runner=()
timeout_start=10
if [ "${QUORVEL_E2E_VALGRIND:-0}" = 1 ]; then
    supp=$E2E_ROOT/tests/valgrind.supp
    cp "$supp" "$E2E_TMP/valgrind.supp"
    chmod 644 "$E2E_TMP/valgrind.supp"
    runner=(valgrind --tool=memcheck --error-exitcode=99 --suppressions="$E2E_TMP/valgrind.supp")
    timeout_start=120
fi

# The icons of a main window placed at the top left of the screen (no window manager):
# one row, in order ".", "..", "docs", "notes.txt", in cells as wide as "docs" (the widest
# name, notes.txt, takes two of its own).
icon_y=87
icon_x=(15 90 165 245)
icon_names=("." ".." "docs" "notes.txt")

# checksum DIR: every item below DIR, its kind, mode, size and content.
checksum() {
    (cd "$1" && find . -printf '%p %y %m %s %l\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum) | sha256sum
}

# drag_to_empty_place X Y: presses the middle button on the icon at X Y, checks that a drag
# is under way, and lets go in the empty lower part of the icon area.
drag_to_empty_place() {
    local x=$1 y=$2 before during i
    before=$("$E2E_TMP/cursor")
    xdotool mousemove "$x" "$y" mousedown 2
    for i in $(seq 1 12); do
        xdotool mousemove $((x + i * 3)) $((y + i * 20))
        sleep 0.05
    done
    during=""
    for _ in $(seq 100); do
        during=$("$E2E_TMP/cursor")
        [ "$during" != "$before" ] && break
        xdotool mousemove_relative -- 1 1
        sleep 0.1
    done
    [ "$during" != "$before" ] || { xdotool mouseup 2; fail "no drag started on ${icon_names[$3]}"; }
    xdotool mousemove $((x + 40)) 330
    sleep 0.2
    xdotool mouseup 2
}

# answers WIN: the File menu opens and closes again.
answers() {
    local win=$1 w h x y
    xdotool mousemove --window "$win" 25 16 click 1
    read -r w h x y <<<"$(wait_for_popup 30)"
    [ -n "${h:-}" ] || return 1
    xdotool key Escape
    wait_until no_popup
}

# self_drops HOME COMMAND...: starts the program in HOME from a directory that holds items
# of the same names as HOME's, drags each icon onto the icon area, and compares.
self_drops() {
    local home=$1 pid win w h x y
    shift
    # valgrind goes in front of the program itself, behind setpriv.
    local cmd=("$@")
    if [ ${#runner[@]} -gt 0 ]; then
        local program=${cmd[-1]}
        unset 'cmd[-1]'
        cmd+=("${runner[@]}" "$program")
    fi
    local start
    start=$E2E_TMP/start-$(basename "$home")
    mkdir -p "$home/docs" "$start/docs"
    echo "the user's own" >"$home/notes.txt"
    echo "inside docs" >"$home/docs/inside"
    # What a bare name resolved against the start directory would copy over them.
    echo "another file of that name" >"$start/notes.txt"
    echo "another docs" >"$start/docs/other"
    chmod -R a+rX "$E2E_TMP"
    local sum_home sum_top
    sum_home=$(checksum "$home")
    sum_top=$(checksum "$E2E_TMP")

    (cd "$start" && HOME=$home exec "${cmd[@]}") & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window '^quorvel: ' "$timeout_start") || fail "no main window"
    wait_for_title "$win" "quorvel: $home" "$timeout_start" || fail "title at start"
    answers "$win" || fail "no answer at start"

    for i in 3 1 2; do
        echo "  drag of ${icon_names[$i]}"
        drag_to_empty_place "${icon_x[$i]}" "$icon_y" "$i"
        answers "$win" || fail "no answer after the drag of ${icon_names[$i]}"
        [ "$(checksum "$home")" = "$sum_home" ] || fail "the drag of ${icon_names[$i]} changed the home"
        [ "$(checksum "$E2E_TMP")" = "$sum_top" ] || fail "the drag of ${icon_names[$i]} changed a file"
        xdotool search --name "Can't do that" >/dev/null 2>&1 && fail "a warning after the drag of ${icon_names[$i]}"
        kill -0 "$pid" || fail "the program ended after the drag of ${icon_names[$i]}"
    done
    [ "$(window_name "$win")" = "quorvel: $home" ] || fail "title changed by the drags"

    # File/Exit, so that valgrind ends with its verdict as the exit status.
    xdotool mousemove --window "$win" 25 16 click 1
    read -r w h x y <<<"$(wait_for_popup 30)"
    [ -n "${h:-}" ] || fail "File menu did not open"
    xdotool mousemove $((x + w / 2)) $((y + h - 12)) click 1
    wait_for_exit "$pid" "$timeout_start"
    [ "$EXIT_STATUS" = 0 ] || fail "the program ended with $EXIT_STATUS (99: valgrind found an error)"
}

as_root_and_nobody "icons dragged onto their own icon area" self_drops

echo "PASS"
