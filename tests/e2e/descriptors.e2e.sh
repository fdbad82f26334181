#!/usr/bin/env bash
# The program started with standard input, output or error closed, or with standard error
# a pipe whose reader has gone: a copy that cp refuses still shows its warning, the window
# goes on answering, the closed descriptors are /dev/null, and neither the tool nor a
# program it starts inherits anything of the program's own (no X connection, nothing beyond
# 0, 1 and 2) or SIGPIPE ignored. Under mwm, as root and as an unprivileged user.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
report_bin=${QUORVEL_FD_REPORT:?QUORVEL_FD_REPORT names the fd_report helper (CTest sets it)}
start_xvfb
start_mwm

# The home of each run: a directory to copy, which cp refuses without -R; a directory to
# copy into; "report", the program to start; and a cp in front of the real one on PATH that
# has a report of its own written, then runs the real cp.
make_home() {
    local home=$1
    mkdir -p "$home/a dir/inside" "$home/into" "$home/bin"
    cp "$report_bin" "$home/report"
    cp "$report_bin" "$home/bin/tool-report"
    # shellcheck disable=SC2016 # the stand-in's own text: its "$0" and "$@" are its own
    printf '#!/bin/sh\n"$(dirname "$0")/tool-report"\nexec %s "$@"\n' "$(command -v cp)" \
        >"$home/bin/cp"
    chmod 755 "$home/report" "$home/bin/tool-report" "$home/bin/cp"
}

# check_report FILE WHO: the descriptors written down are 0, 1 and 2 and no socket, and
# SIGPIPE was not ignored.
check_report() {
    local file=$1 who=$2 fds mask
    fds=$(awk '$1 ~ /^[0-9]+$/ {print $1}' "$file" | sort -n | tr '\n' ' ')
    [ "$fds" = "0 1 2 " ] || fail "$who inherited descriptors $fds: $(cat "$file")"
    ! grep -q 'socket:' "$file" || fail "$who inherited a socket: $(cat "$file")"
    mask=$(awk '$1 == "SigIgn" {print $2}' "$file")
    [ -n "$mask" ] || fail "$who wrote no signal mask: $(cat "$file")"
    ((((0x$mask >> 12) & 1) == 0)) || fail "$who started with SIGPIPE ignored (SigIgn $mask)"
}

focus_on() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }

# in_path_field WIN TEXT: replaces the path field's text and presses Return.
in_path_field() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    xdotool mousemove --window "$1" 300 50 click 1
    xdotool key Home shift+End
    xdotool type --delay 10 "$2"
    xdotool key Return
}

# started HOW HOME COMMAND...: starts the program with its descriptors as HOW says ("2>&-",
# ">&-", "<&- >&- 2>&-", or "2>closed-pipe": standard error a pipe whose reader has gone) and sets PID.
# What it writes on the descriptors left open goes to $E2E_TMP/out and err.
started() {
    local how=$1 home=$2
    shift 2
    local env=(env "HOME=$home" "PATH=$home/bin:$PATH")
    rm -f "$E2E_TMP/pid"
    case $how in
    "2>&-") (cd "$E2E_TMP" && exec "${env[@]}" "$@" >"$E2E_TMP/out" 2>&-) & echo $! >"$E2E_TMP/pid" ;;
    ">&-") (cd "$E2E_TMP" && exec "${env[@]}" "$@" >&- 2>"$E2E_TMP/err") & echo $! >"$E2E_TMP/pid" ;;
    "<&- >&- 2>&-") (cd "$E2E_TMP" && exec "${env[@]}" "$@" <&- >&- 2>&-) & echo $! >"$E2E_TMP/pid" ;;
    "2>closed-pipe")
        # The pipeline ends only when its reader has, so from here on every write into the
        # pipe fails.
        { (cd "$E2E_TMP" && exec "${env[@]}" "$@" 2>&1 >"$E2E_TMP/out") & echo $! >"$E2E_TMP/pid"; } |
            true
        ;;
    esac
    PID=$(cat "$E2E_TMP/pid")
    E2E_PIDS+=("$PID")
}

# closed_run HOW CLOSED HOME COMMAND...: CLOSED lists the descriptors HOW closes.
closed_run() {
    local how=$1 closed=$2 home=$3 who="$E2E_WHO, $1" win fd
    shift 3
    echo "- $who"
    rm -f "$home/report.fds" "$home/bin/tool-report.fds"
    started "$how" "$home" "$@"
    win=$(wait_for_window "^quorvel: $home\$") || fail "$who: no main window"
    for fd in $closed; do
        [ "$(readlink "/proc/$PID/fd/$fd")" = /dev/null ] ||
            fail "$who: descriptor $fd is $(readlink "/proc/$PID/fd/$fd"), not /dev/null"
    done

    wait_until focus_on "quorvel: $home" || xdotool windowfocus --sync "$win"
    file_menu 2
    wait_for_window '^Copy$' >/dev/null || fail "$who: no Copy dialog"
    wait_until focus_on Copy || fail "$who: the Copy dialog did not get the focus"
    xdotool type --delay 10 'a dir'
    xdotool key Tab
    xdotool type --delay 10 'into'
    xdotool key Return
    local warning
    warning=$(wait_for_window "^quorvel: Can't do that\$") ||
        fail "$who: no warning for the failed copy"
    [ -e "$home/bin/tool-report.fds" ] || fail "$who: the warning came, but cp did not run"
    check_report "$home/bin/tool-report.fds" "$who: cp"
    kill -0 "$PID" 2>/dev/null || fail "$who: the program ended after the copy"
    xdotool windowactivate --sync "$warning" 2>/dev/null || xdotool windowfocus --sync "$warning"
    xdotool key Return
    wait_until no_window "^quorvel: Can't do that\$" || fail "$who: the warning stayed"

    in_path_field "$win" "$home/report"
    wait_until test -e "$home/report.fds" || fail "$who: the started program wrote no report"
    check_report "$home/report.fds" "$who: the started program"

    in_path_field "$win" "$home/into"
    wait_for_title "$win" "quorvel: $home/into" || fail "$who: the window does not answer"
    kill "$PID"
    wait "$PID" 2>/dev/null || true # a child of this shell; the pipe's one is reaped by init
    wait_until missing "/proc/$PID" || fail "$who: the program did not end"
}

every_way() {
    closed_run "2>&-" "2" "$@"
    closed_run ">&-" "1" "$@"
    closed_run "<&- >&- 2>&-" "0 1 2" "$@"
    closed_run "2>closed-pipe" "" "$@"
}

as_root_and_nobody -m make_home "standard descriptors closed or broken" every_way
echo "PASS"
