/*
 * Loops read() and write() until all data is written or end of file is reached, retrying any call
 * a signal interrupts, and opens files for reading into an FdHolder. read_rest appends through
 * read_chunks; open_regular_file opens through open_nonblocking and closes again anything that is
 * not a regular file.
 */
#include "support/fdio.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes ends the loop as a failure, so it never repeats without progress.
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool read_chunks(int fd, const std::function<void(const char*, size_t)>& on_data) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        on_data(buf, static_cast<size_t>(n));
    }
}

bool read_rest(int fd, std::string& out) {
    return read_chunks(fd, [&out](const char* data, size_t size) { out.append(data, size); });
}

FdHolder open_nonblocking(const std::string& path) {
    return FdHolder(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

FdHolder open_regular_file(const std::string& path, struct stat& st) {
    FdHolder fd = open_nonblocking(path);
    if (!fd) return fd;
    if (fstat(fd.get(), &st) != 0) {
        // close() inside reset() may change errno, so fstat's error is saved around it.
        int saved = errno;
        fd.reset();
        errno = saved;
        return fd;
    }
    if (!S_ISREG(st.st_mode)) {
        fd.reset();
        errno = EINVAL;
    }
    return fd;
}
