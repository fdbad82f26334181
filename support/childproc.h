// Every external program is started here: argv goes to exec as it is, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Start the program at `path` in the background with `path` as its only argument.
// Standard input is /dev/null; environment, working directory, stdout and stderr are
// inherited. Not waited for, and no zombie is left behind (the intermediate child exits
// at once and is reaped here). Returns false when not even the first fork succeeded.
bool run_program(const std::string& path);

// Run argv[0] (looked up in PATH when it has no "/") with the given arguments and wait
// for it. Returns the raw wait status, or -1 when the child could not be created.
// A child whose exec fails exits with 127 after saying so on standard error.
int run_and_wait(const std::vector<std::string>& argv);

// As run_and_wait, with the child's standard output read through a pipe and handed to
// `on_line` one line at a time, without its line end, whatever the line's length.
// A last line without a line end is handed over too. Returns the wait status, or -1.
int run_and_read_lines(const std::vector<std::string>& argv,
                       const std::function<void(const std::string&)>& on_line);

// True when `status` from the functions above is a normal exit with code `code`.
bool exited_with(int status, int code);
