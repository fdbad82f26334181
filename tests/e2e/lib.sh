# shellcheck shell=bash
# Sourced by the end-to-end scripts: a private Xvfb, windows found by name, menus found by
# their pop-up windows, and a world-readable copy of the binary for an unprivileged user.
set -euo pipefail
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$E2E_ROOT/scripts/xvfb.sh"

E2E_TMP=$(mktemp -d /tmp/quorvel-e2e-XXXXXX)
chmod 755 "$E2E_TMP"
E2E_PIDS=()

e2e_cleanup() {
    for p in "${E2E_PIDS[@]:-}"; do
        if [ -n "$p" ]; then kill "$p" 2>/dev/null || true; fi
    done
    stop_xvfb
    chmod -R u+rwx "$E2E_TMP" 2>/dev/null || true
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# How long a wait for a state may take before the script calls it a hang: a bound, not a
# measure of speed, so it holds on a machine busy with other work.
E2E_BOUND=${E2E_BOUND:-30}

# wait_until COMMAND [ARG...]: runs COMMAND until it succeeds; false when E2E_BOUND seconds
# have passed without that.
wait_until() {
    local end=$((SECONDS + E2E_BOUND))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# Conditions for wait_until.
missing() { [ ! -e "$1" ]; }
holds_text() { grep -qF -- "$2" "$1" 2>/dev/null; }
no_window() { ! xdotool search --name "$1" >/dev/null 2>&1; }
no_visible_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# wait_for_window REGEX [SECONDS]: prints the id of the first window whose name matches.
wait_for_window() {
    local regex=$1 limit=${2:-$E2E_BOUND} id
    for _ in $(seq $((limit * 10))); do
        id=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# window_name ID
window_name() { xdotool getwindowname "$1"; }

# wait_for_title ID TEXT [SECONDS]: waits until the window's name is exactly TEXT.
wait_for_title() {
    local id=$1 want=$2 limit=${3:-$E2E_BOUND}
    for _ in $(seq $((limit * 10))); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$want" ] && return 0
        sleep 0.1
    done
    echo "title is '$(xdotool getwindowname "$id" 2>/dev/null)', wanted '$want'" >&2
    return 1
}

# popup_geometry: "W H X Y" of the viewable unnamed pop-up (a menu pane), or nothing.
popup_geometry() {
    local id geo
    for id in $(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ \(has no name\)/ {print $1}'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            geo=$(xwininfo -id "$id" | awk '/-geometry/ {print $2}')
            case $geo in
            *x*+*+*)
                local w=${geo%%x*} rest=${geo#*x}
                local h=${rest%%+*} pos=${rest#*+}
                local x=${pos%%+*} y=${pos#*+}
                [ "$w" -gt 10 ] && [ "$h" -gt 10 ] && { echo "$w $h $x $y"; return 0; }
                ;;
            esac
        fi
    done
    return 0
}

no_popup() { [ -z "$(popup_geometry)" ]; }

# wait_for_exit PID [SECONDS]: waits for the process to end and sets EXIT_STATUS to its exit
# status ("still running" after SECONDS). Call it in the shell that started the process, not
# in $(...): only that shell can wait for its child and read its status.
wait_for_exit() {
    local pid=$1 limit=${2:-$E2E_BOUND}
    EXIT_STATUS="still running"
    for _ in $(seq $((limit * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && return 0
    EXIT_STATUS=0
    # shellcheck disable=SC2034 # the result: read by the scripts that source this file
    wait "$pid" || EXIT_STATUS=$?
}

# unique_colours ID WxH+X+Y: the number of distinct colours in that part of the window.
unique_colours() {
    import -window "$1" -crop "$2" +repage png:- 2>/dev/null | convert png:- -format %k info:
}

# unprivileged_copy: copies the binary where user 65534 can run it; prints its path.
unprivileged_copy() {
    local bin=$1
    mkdir -p "$E2E_TMP/bin"
    cp "$bin" "$E2E_TMP/bin/quorvel"
    chmod 755 "$E2E_TMP/bin" "$E2E_TMP/bin/quorvel"
    echo "$E2E_TMP/bin/quorvel"
}

# Prefix of a command run as user 65534; an array, not a function, so that "$!" of a command
# started in the background with it is the program's own pid (setpriv execs it).
AS_NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# as_root_and_nobody [-m MAKE_HOME] [-h HIDE] WHAT FUNCTION [CHECK]: runs
# `FUNCTION HOME COMMAND...` with a fresh home as the user running the tests, then, when that
# is root, again as user 65534 in a home it owns, with a copy of the binary it can reach.
# E2E_WHO names the user meanwhile ("root", "user N"). MAKE_HOME HOME fills each home before
# it is handed to its user; HIDE HOME then puts into the home of the unprivileged run (the
# only one when the tests do not run as root) what that user must not read. CHECK, when
# given, is run with the unprivileged home at the end.
as_root_and_nobody() {
    local make_home=true hide=true
    while :; do
        case $1 in
        -m) make_home=$2; shift 2 ;;
        -h) hide=$2; shift 2 ;;
        *) break ;;
        esac
    done
    local what=$1 func=$2 check=${3:-}
    echo "- as $(id -un): $what"
    mkdir -p "$E2E_TMP/home"
    "$make_home" "$E2E_TMP/home"
    if [ "$(id -u)" != 0 ]; then
        "$hide" "$E2E_TMP/home"
        E2E_WHO="user $(id -u)" "$func" "$E2E_TMP/home" "$bin"
        return 0
    fi
    E2E_WHO=root "$func" "$E2E_TMP/home" "$bin"
    echo "- as user 65534: the same"
    local nobody_bin
    nobody_bin=$(unprivileged_copy "$bin")
    mkdir -p "$E2E_TMP/nobody"
    "$make_home" "$E2E_TMP/nobody"
    chown -R 65534:65534 "$E2E_TMP/nobody"
    "$hide" "$E2E_TMP/nobody"
    E2E_WHO="user 65534" "$func" "$E2E_TMP/nobody" "${AS_NOBODY[@]}" "$nobody_bin"
    [ -z "$check" ] || "$check" "$E2E_TMP/nobody"
}

# wait_for_popup [SECONDS]: waits for a menu pane to be mapped and prints its geometry.
# shellcheck disable=SC2120 # the bound is optional; some scripts pass one
wait_for_popup() {
    local limit=${1:-$E2E_BOUND} geo
    for _ in $(seq $((limit * 10))); do
        geo=$(popup_geometry)
        [ -n "$geo" ] && { echo "$geo"; return 0; }
        sleep 0.1
    done
    return 0
}

mwm_manages_screen() { xprop -root _MOTIF_WM_INFO 2>/dev/null | grep -q "= 0x"; }

# start_mwm: starts mwm on the display (which gives each new window the focus, as a user's
# desktop does) and waits until it manages the screen.
start_mwm() {
    command -v mwm >/dev/null || fail "mwm is not installed (scripts/deps.sh installs it)"
    mwm >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    wait_until mwm_manages_screen || fail "mwm did not start"
}

# file_menu N: opens the focused window's File menu with F10 and activates its Nth item.
file_menu() {
    xdotool key F10 Down
    local w h x y
    read -r w h x y <<<"$(wait_for_popup)"
    [ -n "${h:-}" ] || fail "the File menu did not open from the keyboard"
    for _ in $(seq 2 "$1"); do xdotool key Down; done
    xdotool key Return
}
