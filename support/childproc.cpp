#include "support/childproc.h"

#include "support/fdio.h"
#include "support/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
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
    // One write() of the whole line, safe between fork and exec in a program of one thread.
    std::string line = std::string("quorvel: cannot start ") + what + "\n";
    write_all(2, line);
}

// "quorvel: cannot run PATH: REASON", from the program or from a child between fork and
// exec (the program has one thread, so strerror and the string are safe there too). One
// write, so that the lines of two children never interleave.
void say_cannot_run(const char* path, int error) {
    std::string line = std::string("quorvel: cannot run ") + path + ": " + strerror(error) + "\n";
    write_all(2, line);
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

// The child's side of every waited-for tool: stdin on /dev/null, standard output or error
// onto the given pipe ends (-1: keep ours), the working directory `dir_fd` (-1: ours),
// nothing else of ours, then the tool itself.
[[noreturn]] void exec_tool(const exec_args& args, int out_fd, int err_fd, int dir_fd = -1) {
    if (dir_fd >= 0 && fchdir(dir_fd) != 0) {
        // Run anywhere else, a tool given a bare name would act on another item.
        int error = errno;
        if (err_fd >= 0) dup2(err_fd, 2);
        say_cannot_run(args.pointers[0], error);
        _exit(127);
    }
    stdin_from_null();
    if (out_fd >= 0) dup2(out_fd, 1); // dup2 clears close-on-exec on the copy
    if (err_fd >= 0) dup2(err_fd, 2);
    close_inherited_descriptors();
    restore_child_signals();
    execvp(args.pointers[0], args.pointers.data());
    say_cannot_start(args.pointers[0]);
    _exit(127);
}

} // namespace

bool run_program(const std::string& path) {
    // A name that begins with "-" would reach a script's interpreter as an option: exec it
    // through "./" while the program still sees the path as typed.
    std::string exec_path = (!path.empty() && path[0] == '-') ? "./" + path : path;
    exec_args args({path});
    pid_t middle = fork();
    if (middle < 0) {
        say_cannot_run(path.c_str(), errno);
        return false;
    }
    if (middle == 0) {
        pid_t grandchild = fork();
        if (grandchild < 0) {
            say_cannot_run(args.pointers[0], errno);
            _exit(1);
        }
        if (grandchild != 0) _exit(0); // reaped below; the program is adopted by init
        stdin_from_null();
        close_inherited_descriptors();
        restore_child_signals();
        execv(exec_path.c_str(), args.pointers.data());
        say_cannot_run(args.pointers[0], errno);
        _exit(127);
    }
    wait_for(middle);
    return true;
}

int run_and_wait(const std::vector<std::string>& argv) {
    int pid = start_child(argv);
    return pid < 0 ? -1 : wait_for(pid);
}

int start_child(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    exec_args args(argv);
    pid_t pid = fork();
    if (pid < 0) {
        say_cannot_start(argv[0].c_str());
        return -1;
    }
    if (pid == 0) exec_tool(args, -1, -1);
    return pid;
}

bool child_ended(int pid, int& status) {
    for (;;) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return true;
        if (got == 0) return false;
        if (errno != EINTR) {
            status = -1;
            return true;
        }
    }
}

tool_result run_tool(const std::vector<std::string>& argv, int dir_fd) {
    tool_result result;
    if (argv.empty()) return result;
    exec_args args(argv);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        say_cannot_start(argv[0].c_str());
        return result;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        say_cannot_start(argv[0].c_str());
        return result;
    }
    if (pid == 0) exec_tool(args, -1, fds[1], dir_fd);
    close(fds[1]);
    // Only the first line is kept, and only so much of it as a warning can show.
    constexpr size_t keep_at_most = 4096;
    bool first_line_done = false;
    read_chunks(fds[0], [&](const char* data, size_t size) {
        write_all(2, std::string_view(data, size));
        if (first_line_done) return;
        const char* end = static_cast<const char*>(memchr(data, '\n', size));
        size_t take = end ? static_cast<size_t>(end - data) : size;
        result.first_error_line.append(data, std::min(take, keep_at_most));
        if (result.first_error_line.size() > keep_at_most)
            result.first_error_line.resize(keep_at_most);
        first_line_done = end != nullptr || result.first_error_line.size() >= keep_at_most;
    });
    close(fds[0]);
    result.status = wait_for(pid);
    return result;
}

int run_and_read_records(const std::vector<std::string>& argv, char separator,
                         const std::function<void(const std::string&)>& on_record) {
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
    if (pid == 0) exec_tool(args, fds[1], -1);
    close(fds[1]);
    std::string pending;
    read_chunks(fds[0], [&](const char* data, size_t size) {
        pending.append(data, size);
        size_t start = 0;
        for (size_t end; (end = pending.find(separator, start)) != std::string::npos;
             start = end + 1)
            on_record(pending.substr(start, end - start));
        pending.erase(0, start);
    });
    if (!pending.empty()) on_record(pending);
    close(fds[0]);
    return wait_for(pid);
}

int run_and_read_lines(const std::vector<std::string>& argv,
                       const std::function<void(const std::string&)>& on_line) {
    return run_and_read_records(argv, '\n', on_line);
}

bool exited_with(int status, int code) {
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool tool_failed(int status) {
    return !exited_with(status, 0);
}

std::string describe_failure(int status) {
    if (status < 0) return "could not be started";
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        const char* name = sigabbrev_np(sig);
        return "was killed by signal " + std::to_string(sig) +
               (name ? std::string(" (SIG") + name + ")" : std::string());
    }
    if (WIFEXITED(status)) return "ended with status " + std::to_string(WEXITSTATUS(status));
    return "ended abnormally";
}
