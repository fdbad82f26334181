#include "tests/support/test_support.h"

#include "support/childproc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvel-test-XXXXXX";
    char* made = mkdtemp(templ.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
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
    chmod(path.c_str(), mode);
}

bool path_exists(const std::string& path) {
    struct stat st;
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
    if (stat(path.c_str(), &st) != 0) return 07777 + 1; // no mode: not there
    return st.st_mode & 07777;
}

bool appears_within(const std::string& path, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (path_exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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

InDirectory::InDirectory(const std::string& dir) {
    char* here = getcwd(nullptr, 0);
    EXPECT_NE(here, nullptr);
    if (here) old_ = here;
    free(here);
    EXPECT_EQ(chdir(dir.c_str()), 0);
}
InDirectory::~InDirectory() {
    EXPECT_EQ(chdir(old_.c_str()), 0);
}

UmaskGuard::UmaskGuard(mode_t mask) : old_(umask(mask)) {}
UmaskGuard::~UmaskGuard() {
    umask(old_);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) {
        had_ = true;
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
    nftw(dir.c_str(), note_item, 16, FTW_PHYS);
    snapshot_target = nullptr;
    return out;
}
