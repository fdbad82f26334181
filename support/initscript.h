// The init scripts of the Samba and NFS servers, run with their one argument (stop or
// start) like every other child: directly, with standard input on /dev/null. A failure is
// named on standard error: "quorvel: SCRIPT ARGUMENT failed: HOW".
#pragma once

#include <X11/Intrinsic.h>

#include <functional>
#include <string>

// How long a script may run before it is told that it still runs.
constexpr unsigned long init_script_overdue_ms = 60 * 1000;

// Runs the script without holding the event loop of `app`: it is watched from the loop's
// timers, so the windows redraw and answer while it runs, and `done` is called from the loop
// with whether it succeeded. A script still running after `overdue_ms` is told once, on
// standard error and through `overdue` with the same words, and left to finish: `done`
// follows whenever it does.
void run_init_script_watched(XtAppContext app, const std::string& script,
                             const std::string& argument, unsigned long overdue_ms,
                             std::function<void(bool ok)> done,
                             std::function<void(const std::string& message)> overdue);

// Runs `then` from the event loop of `app` once `ms` milliseconds have passed; the loop goes
// on meanwhile.
void after_pause(XtAppContext app, unsigned long ms, std::function<void()> then);
