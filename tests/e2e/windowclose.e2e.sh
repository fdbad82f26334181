#!/usr/bin/env bash
# A dialog's window destroyed by another client (xdotool windowclose, as a window manager's
# close tool does it): the program says so on standard error, closes that dialog and goes
# on, and its main window still answers, also after the information window, which holds
# the grab of all input, went that way. A part of the main window destroyed that way ends
# the program with a message and status 0. Under mwm, as root and as an unprivileged user.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
start_xvfb
start_mwm

# wait_for_text FILE TEXT: waits until FILE holds TEXT.
wait_for_text() {
    wait_until holds_text "$1" "$2"
}

# gone NAME: waits until no window of that name is left.
gone() {
    wait_until no_window "$1"
}

# goes_to WIN HOME DIR: types DIR at the end of the path field and presses Return; the
# title must follow.
goes_to() {
    local win=$1 home=$2 dir=$3
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    xdotool mousemove --window "$win" 560 62 click 1
    xdotool key End
    xdotool type --delay 10 "/$dir"
    xdotool key Return
    wait_for_title "$win" "quorvel: $home/$dir" || fail "the main window did not answer"
}

closed_from_outside() {
    local home=$1 pid win dialog
    shift
    mkdir -p "$home/one/two"
    (cd "$E2E_TMP" && HOME=$home exec "$@" 2>"$E2E_TMP/stderr") & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window '^quorvel: ') || fail "no main window"
    wait_for_title "$win" "quorvel: $home" || fail "title at start"

    # File/Info (the fifth item) describes the current directory and takes all input.
    file_menu 5
    dialog=$(wait_for_window '^Information$') || fail "no information window"
    xdotool windowclose "$dialog"
    wait_for_text "$E2E_TMP/stderr" "the window of info_popup was destroyed by another client" ||
        fail "nothing said about the information window: $(cat "$E2E_TMP/stderr")"
    gone '^Information$' || fail "the information window stayed"
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/stderr")"
    goes_to "$win" "$home" one

    # File/Find... (the sixth), a dialog without a grab.
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    file_menu 6
    dialog=$(wait_for_window '^Find file') || fail "no Find dialog"
    xdotool windowclose "$dialog"
    wait_for_text "$E2E_TMP/stderr" "the window of find_qshell was destroyed by another client" ||
        fail "nothing said about the Find dialog: $(cat "$E2E_TMP/stderr")"
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$E2E_TMP/stderr")"
    goes_to "$win" "$home/one" two

    kill "$pid"; wait "$pid" 2>/dev/null || true
}

# window_of_icon_area WIN LEVEL: the window LEVEL levels below the main window WIN on the
# way to the icon area's window (4: the icon area, 3: the scrolled window's clip window, 2:
# the scrolled window, the main window's work area; 1: the main window widget).
window_of_icon_area() {
    xwininfo -id "$1" -tree | awk -v want="$2" '
        /^ +0x[0-9a-f]+ / { depth = (index($0, "0x") - 3) / 3; seen[depth] = $1
                            if (depth == 4) { print seen[want]; exit } }'
}

# part_destroyed HOME COMMAND...: a part of the main window destroyed by another client,
# then a redraw asked for at once (Enter in the path field, into a directory and back, which
# makes icons and frees them): the program says so and ends with status 0. The toolkit's
# graphics contexts made on the vanished window used to end it on BadGC, with status 1.
part_destroyed() {
    local home=$1 level pid win part dir
    shift
    for level in 4 2; do
        (cd "$E2E_TMP" && HOME=$home exec "$@" 2>"$E2E_TMP/stderr") & pid=$!; E2E_PIDS+=("$pid")
        win=$(wait_for_window "^quorvel: $home\$") || fail "no main window"
        part=$(window_of_icon_area "$win" "$level")
        [ -n "$part" ] || fail "no window $level levels down to the icon area"
        xdotool windowclose "$part"
        for dir in "$home/sub" "$home"; do
            kill -0 "$pid" 2>/dev/null || break
            { xdotool mousemove --window "$win" 300 50 click 1 key Home shift+End 2>/dev/null &&
                xdotool type --delay 10 "$dir" 2>/dev/null && xdotool key Return 2>/dev/null; } || true
            wait_until ended_or_titled "$pid" "$win" "quorvel: $dir" ||
                fail "level $level: neither ended nor went to $dir"
        done
        wait_for_exit "$pid"
        [ "$EXIT_STATUS" = 0 ] ||
            fail "level $level: the program ended with $EXIT_STATUS: $(cat "$E2E_TMP/stderr")"
        grep -q '^quorvel: a part of the main window (.*) was destroyed by another client; ending$' \
            "$E2E_TMP/stderr" || fail "level $level: nothing said: $(cat "$E2E_TMP/stderr")"
        ! grep -q 'X Error of failed request' "$E2E_TMP/stderr" ||
            fail "level $level: an X error was fatal: $(cat "$E2E_TMP/stderr")"
    done
}

# A directory of a few icons to go into and back from.
with_sub() {
    mkdir -p "$1/sub/a" "$1/sub/b"
    touch "$1/sub/file"
}

# ended_or_titled PID WIN TITLE
ended_or_titled() {
    ! kill -0 "$1" 2>/dev/null || [ "$(xdotool getwindowname "$2" 2>/dev/null)" = "$3" ]
}

as_root_and_nobody "dialog windows destroyed from outside" closed_from_outside
as_root_and_nobody -m with_sub "parts of the main window destroyed from outside" part_destroyed
echo "PASS"
