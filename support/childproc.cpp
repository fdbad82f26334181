#include "support/childproc.h"

#include "support/fdio.h"
#include "support/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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

// The same, sparing `keep` (a descriptor above stderr that closes itself on exec).
void close_inherited_descriptors_but(int keep) {
    if (keep < 3) return close_inherited_descriptors();
    if (keep > 3) syscall(SYS_close_range, 3U, static_cast<unsigned>(keep - 1), 0U);
    syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0U, 0U);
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

// How a child is set up between fork and exec. Its standard input is always /dev/null,
// nothing else of ours stays open in it, and SIGPIPE is back at its default.
struct child_setup {
    int out_fd = -1; // onto its standard output (-1: ours)
    int err_fd = -1; // onto its standard error (-1: ours)
    int dir_fd = -1; // its working directory (-1: ours)
    // The file exec runs, as it is; null: argv[0], looked up in PATH, and a child whose exec
    // fails says "quorvel: cannot start NAME" on its standard error before it exits with 127.
    const char* exact_path = nullptr;
    // A program of the user's own: forked twice, the middle child exits at once and is
    // reaped here, so the program is adopted by init and nobody waits for it.
    bool detached = false;
};

// What became of a start: the child to wait for (-1 when none was made, and for a detached
// one, which is not ours) and the errno of what failed (0: the exec succeeded).
struct child_start {
    pid_t pid = -1;
    int error = 0;
};

void report_error(int report_fd, int error) {
    write_all(report_fd, std::string_view(reinterpret_cast<const char*>(&error), sizeof error));
}

// The child's side: the setup, then the program. A step that fails writes its errno into
// `report_fd`, which a successful exec closes with nothing written.
[[noreturn]] void become_program(const exec_args& args, const child_setup& setup, int report_fd) {
    if (setup.dir_fd >= 0 && fchdir(setup.dir_fd) != 0) {
        // Run anywhere else, a tool given a bare name would act on another item.
        int error = errno;
        if (setup.err_fd >= 0) dup2(setup.err_fd, 2);
        say_cannot_run(args.pointers[0], error);
        report_error(report_fd, error);
        _exit(127);
    }
    stdin_from_null();
    if (setup.out_fd >= 0) dup2(setup.out_fd, 1); // dup2 clears close-on-exec on the copy
    if (setup.err_fd >= 0) dup2(setup.err_fd, 2);
    close_inherited_descriptors_but(report_fd);
    restore_child_signals();
    if (setup.exact_path)
        execv(setup.exact_path, args.pointers.data());
    else
        execvp(args.pointers[0], args.pointers.data());
    int error = errno;
    if (!setup.exact_path) say_cannot_start(args.pointers[0]);
    report_error(report_fd, error);
    _exit(127);
}

// The one start of every child. Returns once the exec has happened or failed: a pipe closed
// on exec carries the errno of a failed one back, so the caller learns it without waiting
// for the program itself.
child_start spawn(const exec_args& args, const child_setup& setup) {
    child_start start;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        start.error = errno;
        return start;
    }
    FdHolder reader(report[0]);
    FdHolder writer(report[1]);
    pid_t pid = fork();
    if (pid < 0) {
        start.error = errno;
        return start;
    }
    if (pid == 0) {
        if (setup.detached) {
            pid_t grandchild = fork();
            if (grandchild < 0) {
                report_error(writer.get(), errno);
                _exit(1);
            }
            if (grandchild != 0) _exit(0); // reaped below
        }
        become_program(args, setup, writer.get());
    }
    writer.reset();
    if (setup.detached)
        wait_for(pid);
    else
        start.pid = pid;
    std::string said;
    read_rest(reader.get(), said);
    if (said.size() >= sizeof start.error) memcpy(&start.error, said.data(), sizeof start.error);
    return start;
}

// A waited-for tool's start: the child to wait for, or -1 when none could be made (said on
// standard error). A tool whose exec fails is a child that has said so and exits with 127.
pid_t start_tool(const std::vector<std::string>& argv, const child_setup& setup) {
    if (argv.empty()) return -1;
    child_start start = spawn(exec_args(argv), setup);
    if (start.pid < 0) say_cannot_start(argv[0].c_str());
    return start.pid;
}

// A tool's standard error on its way to ours: passed on whole, while its first line is
// kept in `result`, only so much of it as a warning can show.
class error_output {
  public:
    explicit error_output(tool_result& result) : line_(result.first_error_line) {}
    void take(const char* data, size_t size) {
        write_all(2, std::string_view(data, size));
        if (done_) return;
        const char* end = static_cast<const char*>(memchr(data, '\n', size));
        size_t take = end ? static_cast<size_t>(end - data) : size;
        line_.append(data, std::min(take, keep_at_most));
        if (line_.size() > keep_at_most) line_.resize(keep_at_most);
        done_ = end != nullptr || line_.size() >= keep_at_most;
    }

  private:
    static constexpr size_t keep_at_most = 4096;
    std::string& line_;
    bool done_ = false;
};

// Splits what is read into records at `separator`, each handed on without it; finish()
// hands on a last record that had none.
class record_splitter {
  public:
    record_splitter(char separator, const std::function<void(const std::string&)>& on_record)
        : separator_(separator), on_record_(on_record) {}
    void take(const char* data, size_t size) {
        pending_.append(data, size);
        size_t start = 0;
        for (size_t end; (end = pending_.find(separator_, start)) != std::string::npos;
             start = end + 1)
            on_record_(pending_.substr(start, end - start));
        pending_.erase(0, start);
    }
    void finish() {
        if (!pending_.empty()) on_record_(pending_);
        pending_.clear();
    }

  private:
    char separator_;
    const std::function<void(const std::string&)>& on_record_;
    std::string pending_;
};

// Reads both pipes to their ends, whichever has something, so a child that fills one while
// the other is read never stops. A read error ends that pipe as its end would.
void read_both(int out_fd, record_splitter& records, int err_fd, error_output& errors) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::vector<char> buffer(65536);
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (struct pollfd& p : fds) {
            if (p.fd < 0 || p.revents == 0) continue;
            ssize_t n = read(p.fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                p.fd = -1;
                --open_pipes;
                continue;
            }
            if (&p == &fds[0])
                records.take(buffer.data(), static_cast<size_t>(n));
            else
                errors.take(buffer.data(), static_cast<size_t>(n));
        }
    }
}

} // namespace

program_start run_program(const std::string& path) {
    // A name that begins with "-" would reach a script's interpreter as an option: exec it
    // through "./" while the program still sees the path as typed.
    std::string exec_path = (!path.empty() && path[0] == '-') ? "./" + path : path;
    child_start start =
        spawn(exec_args({path}), {.exact_path = exec_path.c_str(), .detached = true});
    program_start result{start.error};
    if (!result.started()) say_cannot_run(path.c_str(), result.error);
    return result;
}

int run_and_wait(const std::vector<std::string>& argv) {
    int pid = start_child(argv);
    return pid < 0 ? -1 : wait_for(pid);
}

int start_child(const std::vector<std::string>& argv) {
    return start_tool(argv, {});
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
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        say_cannot_start(argv[0].c_str());
        return result;
    }
    FdHolder err_read(fds[0]), err_write(fds[1]);
    pid_t pid = start_tool(argv, {.err_fd = err_write.get(), .dir_fd = dir_fd});
    if (pid < 0) return result;
    err_write.reset();
    error_output errors(result);
    read_chunks(err_read.get(), [&](const char* data, size_t size) { errors.take(data, size); });
    err_read.reset();
    result.status = wait_for(pid);
    return result;
}

namespace {

// The child of the record readers: its standard output onto a pipe read into records, and
// with `errors` its standard error onto a second one (else ours).
int read_records_of(const std::vector<std::string>& argv, char separator,
                    const std::function<void(const std::string&)>& on_record, tool_result* errors) {
    if (argv.empty()) return -1;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        say_cannot_start(argv[0].c_str());
        return -1;
    }
    FdHolder out_read(out[0]), out_write(out[1]);
    FdHolder err_read, err_write;
    if (errors) {
        int err[2];
        if (pipe2(err, O_CLOEXEC) != 0) {
            say_cannot_start(argv[0].c_str());
            return -1;
        }
        err_read = FdHolder(err[0]);
        err_write = FdHolder(err[1]);
    }
    pid_t pid = start_tool(argv, {.out_fd = out_write.get(), .err_fd = err_write.get()});
    if (pid < 0) return -1;
    out_write.reset();
    err_write.reset();
    record_splitter records(separator, on_record);
    if (errors) {
        error_output kept(*errors);
        read_both(out_read.get(), records, err_read.get(), kept);
    } else {
        read_chunks(out_read.get(),
                    [&](const char* data, size_t size) { records.take(data, size); });
    }
    records.finish();
    out_read.reset();
    err_read.reset();
    return wait_for(pid);
}

} // namespace

int run_and_read_records(const std::vector<std::string>& argv, char separator,
                         const std::function<void(const std::string&)>& on_record) {
    return read_records_of(argv, separator, on_record, nullptr);
}

tool_result
run_and_read_records_and_errors(const std::vector<std::string>& argv, char separator,
                                const std::function<void(const std::string&)>& on_record) {
    tool_result result;
    result.status = read_records_of(argv, separator, on_record, &result);
    return result;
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
