#!/usr/bin/env bash
# A dialog's window destroyed by another client (xdotool windowclose, as a window manager's
# close tool does it): the program says so on standard error, closes that dialog and goes
# on, and its main window still answers, also after the information window, which holds
# the grab of all input, went that way. Under mwm, as root and as an unprivileged user.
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

as_root_and_nobody "dialog windows destroyed from outside" closed_from_outside
echo "PASS"
