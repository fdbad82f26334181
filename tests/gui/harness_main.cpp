// The main of every GUI test binary. A case needs a process of its own: the program's
// start-up runs once per process, and a case leaves its windows and globals behind. So a
// binary started by hand with several cases selected runs each in a child process of its
// own (re-running itself with that one case), as CTest does; one case runs here. The Share
// tests' cases each go through tests/support/share_ns.sh, so that none ever touches this
// machine's /etc.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool needs_share_namespace() {
#ifdef QUORVEL_SHARE_NS_SCRIPT
    return getenv("QUORVEL_NS_DIR") == nullptr; // not yet inside one
#else
    return false;
#endif
}

// Runs argv and returns its wait status; its output reaches ours. The child's standard
// output is `out_fd` when given (-1: ours).
int run(const std::vector<std::string>& argv, int out_fd = -1) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (out_fd >= 0) dup2(out_fd, 1);
        execv(args[0], args.data());
        perror(args[0]);
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

// The cases the arguments select, as "Suite.Case", from the binary's own listing.
std::vector<std::string> selected_cases(const std::string& self,
                                        const std::vector<std::string>& args) {
    std::vector<std::string> argv = {self, "--gtest_list_tests"};
    argv.insert(argv.end(), args.begin(), args.end());
    FILE* listing = tmpfile();
    if (!listing || !WIFEXITED(run(argv, fileno(listing)))) return {};
    rewind(listing);
    std::vector<std::string> out;
    std::string suite;
    char* line = nullptr;
    size_t size = 0;
    while (getline(&line, &size, listing) > 0) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.pop_back();
        size_t hash = l.find("  #");
        if (hash != std::string::npos) l.resize(hash);
        if (l.empty()) continue;
        if (l[0] != ' ') {
            suite = l; // "Suite."
        } else {
            size_t b = l.find_first_not_of(' ');
            out.push_back(suite + l.substr(b));
        }
    }
    free(line);
    fclose(listing);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests) || getenv("QUORVEL_GUI_ONE_CASE")) return RUN_ALL_TESTS();

    std::string self = "/proc/self/exe";
    char path[4096];
    ssize_t n = readlink(self.c_str(), path, sizeof path - 1);
    if (n > 0) self.assign(path, static_cast<size_t>(n));
    std::vector<std::string> cases = selected_cases(self, args);
    if (cases.size() == 1 && !needs_share_namespace()) return RUN_ALL_TESTS();

    // Every other argument passed on, the filter replaced by the one case.
    std::vector<std::string> passed;
    for (const std::string& a : args)
        if (a.rfind("--gtest_filter", 0) != 0) passed.push_back(a);
    setenv("QUORVEL_GUI_ONE_CASE", "1", 1);
    int failed = 0, skipped = 0;
    std::vector<std::string> failures;
    for (const std::string& c : cases) {
        std::vector<std::string> argv2;
#ifdef QUORVEL_SHARE_NS_SCRIPT
        if (needs_share_namespace()) argv2 = {"/bin/bash", QUORVEL_SHARE_NS_SCRIPT};
#endif
        argv2.push_back(self);
        argv2.push_back("--gtest_filter=" + c);
        argv2.insert(argv2.end(), passed.begin(), passed.end());
        int status = run(argv2);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            ++skipped; // share_ns.sh: not root
            continue;
        }
        ++failed;
        failures.push_back(c);
    }
    printf("\n%zu cases, each in a process of its own: %zu passed, %d skipped, %d failed\n",
           cases.size(), cases.size() - static_cast<size_t>(failed + skipped), skipped, failed);
    for (const std::string& f : failures)
        printf("FAILED: %s\n", f.c_str());
    return failed ? 1 : 0;
}
