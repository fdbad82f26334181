// Whole reads and writes on file descriptors, each call retried when a signal breaks it off.
#pragma once

#include "support/fdholder.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Writes all of `data` to `fd`. False at the first write that fails or writes nothing.
// Only write() is called, so a child may use it between fork and exec.
bool write_all(int fd, std::string_view data);

// Hands each chunk read from `fd` to `on_data` until the end. False on a read error.
bool read_chunks(int fd, const std::function<void(const char*, size_t)>& on_data);

// Appends what is left to read of `fd` to `out`. False on a read error.
bool read_rest(int fd, std::string& out);

// Opens `path` for reading without waiting (a fifo in its place cannot hang the caller) and
// never as a controlling terminal, close-on-exec. The holder is empty when open() failed.
FdHolder open_nonblocking(const std::string& path);

// open_nonblocking, for a regular file only: `st` tells its status. Empty for anything else,
// with errno from open() or fstat(), or EINVAL for a file that is no regular one.
FdHolder open_regular_file(const std::string& path, struct stat& st);
