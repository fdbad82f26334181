// What the process settles for itself before anything else runs: its standard descriptors
// and the signal of a closed pipe, and what a child puts back of it before exec.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a program started with
// `2>&-` or `>&-`). Called first thing in main, before anything opens a descriptor: a
// descriptor opened while one of them is closed takes its number, and the X connection as
// standard error would receive every message meant for the terminal, or as standard output
// reach every child. False when one of them could not be filled.
bool open_standard_descriptors();

// Ignores SIGPIPE: a write into a pipe whose reader has gone (standard error such a pipe)
// then fails with EPIPE and is dropped, where the signal would end the program.
void ignore_broken_pipes();

// For a child between fork and exec (async-signal-safe): an ignored signal stays ignored
// across exec, so the child puts back the default of the ones the program ignores, and a
// tool or a started program ends on a closed pipe as it would when started from a shell.
void restore_child_signals();

// Marks `fd` close-on-exec. False when fcntl fails.
bool set_close_on_exec(int fd);
