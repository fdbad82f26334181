// Every external program is started here: argv goes to exec as it is, never through a shell.
// Every child gets standard input on /dev/null, so no tool can stop to ask a question on the
// terminal the program was started from while the window waits for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

// How a background start went: `error` is 0 when the program is running (its exec
// succeeded), else the errno of what failed, a fork or the exec itself (EACCES, ENOEXEC, an
// ENOENT for a script whose interpreter is missing ...).
struct program_start {
    int error = 0;
    bool started() const { return error == 0; }
};

// Start the program at `path` in the background with `path` as its only argument.
// Standard input is /dev/null; environment, working directory, stdout and stderr are
// inherited. Not waited for, and no zombie is left behind (the intermediate child exits
// at once and is reaped here). Only the exec is waited for: a pipe closed on exec tells
// whether it succeeded. A start that fails also writes "quorvel: cannot run PATH: REASON"
// on standard error.
program_start run_program(const std::string& path);

// Run argv[0] (looked up in PATH when it has no "/") with the given arguments and wait
// for it. Returns the raw wait status, or -1 when the child could not be created.
// A child whose exec fails exits with 127 after saying so on standard error.
int run_and_wait(const std::vector<std::string>& argv);

// The start of run_and_wait without the wait: the child's pid, or -1 when it could not be
// created (said on standard error). child_ended then tells, without blocking, whether it
// has ended, and how (its wait status); a child that cannot be waited for counts as ended
// with -1.
int start_child(const std::vector<std::string>& argv);
bool child_ended(int pid, int& status);

// What a tool run by run_tool did: its wait status (-1: it could not be started) and the
// first line of what it wrote on standard error, without its line end.
struct tool_result {
    int status = -1;
    std::string first_error_line;
};

// As run_and_wait, with the tool's standard error passed on to ours whole while its first
// line is kept, so a failure can be shown to the user in its own words. With `dir_fd` (a
// descriptor of a directory, O_PATH will do) the tool runs there; a child that cannot go
// there says so and exits with 127 without running the tool.
tool_result run_tool(const std::vector<std::string>& argv, int dir_fd = -1);

// As run_and_wait, with the child's standard output read through a pipe and split at every
// `separator`: each record is handed to `on_record` without its separator, whatever its
// length. A last record without a separator is handed over too. Returns the wait status,
// or -1.
int run_and_read_records(const std::vector<std::string>& argv, char separator,
                         const std::function<void(const std::string&)>& on_record);

// As run_and_read_records, with the child's standard error read as run_tool reads it:
// passed on to ours whole, its first line kept in the result.
tool_result
run_and_read_records_and_errors(const std::vector<std::string>& argv, char separator,
                                const std::function<void(const std::string&)>& on_record);

// run_and_read_records split at line ends.
int run_and_read_lines(const std::vector<std::string>& argv,
                       const std::function<void(const std::string&)>& on_line);

// True when `status` from the functions above is a normal exit with code `code`.
bool exited_with(int status, int code);

// Whether a tool's run counts as failed: it could not be started, ended with a status
// other than 0, or was ended by a signal.
bool tool_failed(int status);

// How a failed run ended, for the user: "could not be started", "ended with status N" or
// "was killed by signal N (NAME)".
std::string describe_failure(int status);
