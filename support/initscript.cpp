/*
 * Starts an init script as a child and polls it from Xt timers instead of waiting, so the event
 * loop keeps running. run_init_script_watched allocates one watched_script record and schedules
 * look_at_script. That function checks every 50 ms whether the child has ended, reports a failure
 * on standard error, hands the result to done and deletes the record. Until then it warns once
 * when the overdue time has passed and schedules itself again. after_pause hands a heap copy of a
 * function to a one-shot timer in the same way.
 */
#include "support/initscript.h"

#include "support/childproc.h"

#include <chrono>
#include <cstdio>

namespace {

bool report(const std::string& script, const std::string& argument, int status) {
    // Only an exit with status 0 counts as success; any other status, including the -1 passed for
    // a script that never started, is printed with describe_failure's words.
    if (exited_with(status, 0)) return true;
    fprintf(stderr, "quorvel: %s %s failed: %s\n", script.c_str(), argument.c_str(),
            describe_failure(status).c_str());
    return false;
}

// One script being watched: looked at from a timer until it has ended.
struct watched_script {
    XtAppContext app;
    std::string script, argument;
    int pid;
    std::chrono::steady_clock::time_point started;
    unsigned long overdue_ms;
    bool told = false;
    std::function<void(bool)> done;
    std::function<void(const std::string&)> overdue;
};

constexpr unsigned long look_every_ms = 50;

void look_at_script(XtPointer client, XtIntervalId*) {
    auto* w = static_cast<watched_script*>(client);
    int status = -1;
    if (w->pid < 0 || child_ended(w->pid, status)) {
        bool ok = report(w->script, w->argument, w->pid < 0 ? -1 : status);
        // done is moved out before the record is deleted, so it survives the delete and runs with
        // no record left to touch.
        std::function<void(bool)> done = std::move(w->done);
        delete w;
        if (done) done(ok);
        return;
    }
    auto running = std::chrono::steady_clock::now() - w->started;
    // told keeps the overdue message to one; with 60000 ms the message says 60 seconds, and
    // polling carries on after it.
    if (!w->told && running >= std::chrono::milliseconds(w->overdue_ms)) {
        w->told = true;
        std::string message = w->script + " " + w->argument + " is still running after " +
                              std::to_string(w->overdue_ms / 1000) +
                              " seconds: it is left to finish";
        fprintf(stderr, "quorvel: %s\n", message.c_str());
        if (w->overdue) w->overdue(message);
    }
    XtAppAddTimeOut(w->app, look_every_ms, look_at_script, w);
}

void run_pause(XtPointer client, XtIntervalId*) {
    auto* then = static_cast<std::function<void()>*>(client);
    // The copy made by after_pause is freed here before f runs; a timer fires only once, so
    // nothing else frees it.
    std::function<void()> f = std::move(*then);
    delete then;
    if (f) f();
}

} // namespace

void run_init_script_watched(XtAppContext app, const std::string& script,
                             const std::string& argument, unsigned long overdue_ms,
                             std::function<void(bool ok)> done,
                             std::function<void(const std::string& message)> overdue) {
    auto* w = new watched_script{app,
                                 script,
                                 argument,
                                 start_child({script, argument}),
                                 std::chrono::steady_clock::now(),
                                 overdue_ms,
                                 false,
                                 std::move(done),
                                 std::move(overdue)};
    // A script that could not be started is told from the loop too, like one that ended.
    XtAppAddTimeOut(app, w->pid < 0 ? 0 : look_every_ms, look_at_script, w);
}

void after_pause(XtAppContext app, unsigned long ms, std::function<void()> then) {
    XtAppAddTimeOut(app, ms, run_pause, new std::function<void()>(std::move(then)));
}
