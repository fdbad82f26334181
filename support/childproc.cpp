#include "support/childproc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// argv as exec wants it; built before fork so the child only calls async-signal-safe code.
struct exec_args {
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    explicit exec_args(const std::vector<std::string>& argv) : strings(argv) {
        for (auto& s : strings)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

// Close everything above stderr in the child, so no descriptor of ours (the X connection,
// a pipe of another command) reaches the program.
void close_inherited_descriptors() {
    syscall(SYS_close_range, 3U, ~0U, 0U);
}

void say_cannot_start(const char* what) {
    // stderr is unbuffered; write() keeps this safe between fork and exec.
    const char prefix[] = "quorvel: cannot start ";
    ssize_t ignored = write(2, prefix, sizeof prefix - 1);
    ignored = write(2, what, strlen(what));
    ignored = write(2, "\n", 1);
    (void)ignored;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

void stdin_from_null() {
    int fd = open("/dev/null", O_RDONLY);
    if (fd >= 0 && fd != 0) {
        dup2(fd, 0);
        close(fd);
    }
}

} // namespace

bool run_program(const std::string& path) {
    // A name that begins with "-" would reach a script's interpreter as an option: exec it
    // through "./" while the program still sees the path as typed.
    std::string exec_path = (!path.empty() && path[0] == '-') ? "./" + path : path;
    exec_args args({path});
    pid_t middle = fork();
    if (middle < 0) return false;
    if (middle == 0) {
        pid_t grandchild = fork();
        if (grandchild != 0) _exit(0); // reaped below; the program is adopted by init
        stdin_from_null();
        close_inherited_descriptors();
        execv(exec_path.c_str(), args.pointers.data());
        _exit(127);
    }
    wait_for(middle);
    return true;
}

int run_and_wait(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    exec_args args(argv);
    pid_t pid = fork();
    if (pid < 0) {
        say_cannot_start(argv[0].c_str());
        return -1;
    }
    if (pid == 0) {
        close_inherited_descriptors();
        execvp(args.pointers[0], args.pointers.data());
        say_cannot_start(args.pointers[0]);
        _exit(127);
    }
    return wait_for(pid);
}

int run_and_read_lines(const std::vector<std::string>& argv,
                       const std::function<void(const std::string&)>& on_line) {
    if (argv.empty()) return -1;
    exec_args args(argv);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        say_cannot_start(argv[0].c_str());
        return -1;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        say_cannot_start(argv[0].c_str());
        return -1;
    }
    if (pid == 0) {
        dup2(fds[1], 1); // dup2 clears close-on-exec on the copy
        close_inherited_descriptors();
        execvp(args.pointers[0], args.pointers.data());
        say_cannot_start(args.pointers[0]);
        _exit(127);
    }
    close(fds[1]);
    std::string pending;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
            on_line(pending.substr(start, nl - start));
        pending.erase(0, start);
    }
    if (!pending.empty()) on_line(pending);
    close(fds[0]);
    return wait_for(pid);
}

bool exited_with(int status, int code) {
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}
