# Sourced: start_xvfb starts a private Xvfb on a free display and exports DISPLAY;
# stop_xvfb ends it. Used by the run and test scripts and by the end-to-end tests.

start_xvfb() {
    local n=${1:-90}
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local tries=0
    until xdpyinfo >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            # Lost a race for that number: try the next one.
            wait "$XVFB_PID" 2>/dev/null || true
            start_xvfb $((n + 1))
            return
        fi
        sleep 0.05
    done
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}
