#include "support/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool is_open(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// open() takes the lowest free number, which is `fd` once the ones below it are open.
bool fill(int fd) {
    int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // Without /dev/null (a bare chroot) the number is still taken, by a descriptor on which
    // every read and write fails.
    if (got < 0) got = open("/", O_PATH);
    if (got < 0) return false;
    if (got == fd) return true;
    bool moved = dup2(got, fd) == fd;
    close(got);
    return moved;
}

void set_pipe_signal(void (*action)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
}

} // namespace

bool open_standard_descriptors() {
    bool all = true;
    for (int fd = 0; fd <= 2; ++fd)
        if (!is_open(fd) && !fill(fd)) all = false;
    return all;
}

void ignore_broken_pipes() {
    set_pipe_signal(SIG_IGN);
}

void restore_child_signals() {
    set_pipe_signal(SIG_DFL);
}

bool set_close_on_exec(int fd) {
    int flags = fcntl(fd, F_GETFD);
    return flags != -1 && fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != -1;
}
