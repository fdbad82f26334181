#include "tests/support/test_support.h"

#include "support/childproc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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
