/*
 * Gives the tests temporary directories, small file and path helpers, and scope guards that change
 * process-wide state (working directory, descriptor 2, umask, an environment variable) and put it
 * back on destruction. StderrCapture swaps descriptor 2 for an unlinked file and reads it back
 * with pread, and QuietStderr relies on it to discard output. tree_snapshot walks a tree with
 * nftw, and because the callback takes no user data it passes its result map and prefix length
 * through file-scope variables.
 */
#include "tests/support/test_support.h"

#include "support/childproc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iostream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    // An unset or empty TMPDIR both fall back to /tmp.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvel-test-XXXXXX";
    char* made = mkdtemp(templ.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // Modes are opened first so that rm can enter and empty directories a test left unreadable or
    // unwritable.
    run_and_wait({"chmod", "-R", "u+rwx", "--", path_});
    run_and_wait({"rm", "-rf", "--", path_});
}

void make_awkward_tree(const std::string& dir) {
    int status = run_and_wait({"bash", QUORVEL_FIXTURE_SCRIPT, dir});
    ASSERT_TRUE(exited_with(status, 0)) << "fixture script failed for " << dir;
}

void write_file(const std::string& path, const std::string& content, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    // The stream is closed before chmod, which then sets exactly `mode` whatever the umask left at
    // creation.
    chmod(path.c_str(), mode);
}

bool path_exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symlink still counts as present.
    return lstat(path.c_str(), &st) == 0;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t mode_of(const std::string& path) {
    struct stat st;
    // 010000 lies outside the 07777 mask, so it never equals a real mode.
    if (stat(path.c_str(), &st) != 0) return 07777 + 1; // no mode: not there
    return st.st_mode & 07777;
}

std::string deep_directory(const std::string& base, size_t length) {
    mkdir(base.c_str(), 0755);
    std::string path = base;
    while (path.size() < length) {
        // The name length is chosen so the path ends exactly at `length`: a 10-character base and
        // a length of 100 give one name of 60 (size 71), then one of 28 (size 100).
        size_t name = std::min<size_t>(60, length - path.size() - 1);
        // The letter depends on the current length, so neighbouring names differ.
        path += "/" + std::string(name, static_cast<char>('a' + path.size() % 26));
        mkdir(path.c_str(), 0755);
    }
    return path;
}

bool make_socket(const std::string& path) {
    sockaddr_un addr{};
    // The path and its terminating NUL must fit in sun_path, which is why the size-plus-one copy
    // below stays in bounds.
    if (path.size() >= sizeof addr.sun_path) return false;
    int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return false;
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    bool bound = bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // Closing the socket leaves the bound node in the filesystem.
    close(sock);
    return bound;
}

bool appears_within(const std::string& path, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (path_exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so even a zero-second wait checks once.
    return path_exists(path);
}

int zombie_children() {
    int zombies = 0;
    DIR* proc = opendir("/proc");
    if (!proc) {
        ADD_FAILURE() << "cannot read /proc";
        return -1;
    }
    while (struct dirent* e = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The command name in parentheses may itself hold spaces or ')', so parsing starts after
        // the last ')', where the state and parent pid follow.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && state == 'Z' &&
            ppid == getpid())
            ++zombies;
    }
    closedir(proc);
    return zombies;
}

InDirectory::InDirectory(const std::string& dir)
    : old_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_GE(old_, 0) << "cannot open the working directory: " << strerror(errno);
    EXPECT_EQ(chdir(dir.c_str()), 0) << dir << ": " << strerror(errno);
}
InDirectory::~InDirectory() {
    if (old_ < 0) return;
    EXPECT_EQ(fchdir(old_), 0) << strerror(errno);
    close(old_);
}

namespace {

// Whatever stdio and the iostreams hold for descriptor 2 goes out before it changes.
void flush_standard_error() {
    std::cerr.flush();
    std::clog.flush();
    fflush(stderr);
}

} // namespace

StderrCapture::StderrCapture() {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvel-stderr-XXXXXX";
    // O_APPEND puts every write at the end, whichever descriptor it comes through, while so_far
    // reads with pread.
    file_ = mkostemp(templ.data(), O_CLOEXEC | O_APPEND);
    if (file_ < 0) {
        ADD_FAILURE() << "cannot make a file for standard error: " << strerror(errno);
        return;
    }
    unlink(templ.c_str()); // read through the descriptor; nothing is left behind
    flush_standard_error();
    // The saved copy gets a descriptor of 3 or above and close-on-exec, so children see only the
    // capture file on descriptor 2.
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ < 0 || dup2(file_, 2) < 0) {
        ADD_FAILURE() << "cannot redirect standard error: " << strerror(errno);
        if (saved_ >= 0) close(saved_);
        // With saved_ at -1, restore does nothing, so a failed redirect is never undone with a bad
        // descriptor.
        saved_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    restore();
    if (file_ >= 0) close(file_);
}

void StderrCapture::restore() {
    if (saved_ < 0) return;
    flush_standard_error();
    dup2(saved_, 2);
    close(saved_);
    // Resetting saved_ makes restore idempotent: text() and the destructor may both call it.
    saved_ = -1;
}

std::string StderrCapture::so_far() const {
    std::string out;
    if (file_ < 0) return out;
    // Flushing only while the capture is active; after restore, buffered output belongs to the
    // real standard error.
    if (saved_ >= 0) flush_standard_error();
    std::string chunk(65536, '\0');
    off_t at = 0;
    for (;;) {
        // pread leaves the file offset alone, so writers keep appending while this reads from
        // offset 0 in 64 KiB chunks.
        ssize_t n = pread(file_, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(chunk, 0, static_cast<size_t>(n));
        at += n;
    }
    return out;
}

std::string StderrCapture::text() {
    // Restoring first flushes buffered output into the file and keeps later writes out of the
    // result.
    restore();
    return so_far();
}

UmaskGuard::UmaskGuard(mode_t mask) : old_(umask(mask)) {}
UmaskGuard::~UmaskGuard() {
    umask(old_);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) {
        had_ = true;
        // The value is copied because setenv may invalidate the pointer getenv returned; name_
        // itself is kept as given and must outlive the guard.
        old_ = old;
    }
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_, old_.c_str(), 1);
    else
        unsetenv(name_);
}

namespace {

std::map<std::string, std::string>* snapshot_target = nullptr;
size_t snapshot_prefix = 0;

int note_item(const char* path, const struct stat* st, int, struct FTW*) {
    std::string what = std::to_string(st->st_mode);
    if (S_ISREG(st->st_mode)) {
        what += " file " + read_file(path);
    } else if (S_ISLNK(st->st_mode)) {
        std::string target(4096, '\0');
        ssize_t n = readlink(path, target.data(), target.size());
        what += " link " + target.substr(0, n > 0 ? static_cast<size_t>(n) : 0);
    }
    std::string full = path;
    (*snapshot_target)[full.size() > snapshot_prefix ? full.substr(snapshot_prefix) : "."] = what;
    return 0;
}

} // namespace

std::map<std::string, std::string> tree_snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    snapshot_target = &out;
    snapshot_prefix = dir.size() + 1;
    // FTW_PHYS reports symlinks themselves instead of following them; the callback returns 0 so
    // the walk never stops early.
    nftw(dir.c_str(), note_item, 16, FTW_PHYS);
    snapshot_target = nullptr;
    return out;
}
