// The search behind the Find dialog, without a display: the start directory rule and what
// running the real find collects.
#include <gtest/gtest.h> // first: Xlib's macros (None, Bool) break its headers

#include "commands/findfile.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(FindStartArgument, OnlyWhatFindWouldTakeAsExpressionIsPrefixed) {
    struct row {
        std::string typed, passed;
    };
    const row rows[] = {
        {"-x", "./-x"},
        {"-", "./-"},
        {"--", "./--"},
        {"-name", "./-name"},
        {"!", "./!"},
        {"(", "./("},
        {")", "./)"},
        {",", "./,"},
        {"", ""},
        {"/", "/"},
        {"!!", "!!"},
        {"(x", "(x"},
        {"a-b", "a-b"},
        {" -x", " -x"},
        {"./-x", "./-x"},
        {"/tmp/-x", "/tmp/-x"},
        {"dir with blanks", "dir with blanks"},
    };
    for (const row& r : rows)
        EXPECT_EQ(find_start_argument(r.typed), r.passed) << r.typed;
}

TEST(FindArgv, StartNameTestAndPatternAsSeparateArguments) {
    std::vector<std::string> expected = {"find", "./-x", "-name", "*.c h", "-print0"};
    EXPECT_EQ(find_argv("-x", "*.c h"), expected);
}

TEST(RunFind, ListsEveryMatchBelowTheStartOnePathPerLine) {
    TempDir t;
    mkdir((t / "a").c_str(), 0755);
    mkdir((t / "a/dir with blanks").c_str(), 0755);
    write_file(t / "a/one.txt", "1");
    write_file(t / "a/dir with blanks/two.txt", "2");
    write_file(t / "a/dir with blanks/caf\xc3\xa9.txt", "3");
    write_file(t / "a/latin1-\xe9\xff.txt", "4");
    write_file(t / "a/not-a-match.txtx", "5");
    // A path of more than 300 characters comes back as one line.
    std::string deep = t / "a";
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(100, static_cast<char>('p' + i));
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    write_file(deep + "/deep.txt", "6");
    ASSERT_GT((deep + "/deep.txt").size(), 300u);

    std::vector<std::string> paths;
    ASSERT_TRUE(run_find(t / "a", "*.txt", paths));
    std::vector<std::string> expected = {t / "a/one.txt", t / "a/dir with blanks/two.txt",
                                         t / "a/dir with blanks/caf\xc3\xa9.txt",
                                         t / "a/latin1-\xe9\xff.txt", deep + "/deep.txt"};
    EXPECT_EQ(sorted(paths), sorted(expected));

    paths.clear();
    ASSERT_TRUE(run_find(t / "a", "no such name", paths));
    EXPECT_TRUE(paths.empty());
}

TEST(RunFind, PatternAndRelativeStartReachFindUnchanged) {
    TempDir t;
    mkdir((t / "sub").c_str(), 0755);
    write_file(t / "-rf", "x");
    write_file(t / "sub/-rf", "x");
    write_file(t / "sub/b.c", "x");
    write_file(t / "sub/[b].c", "x");
    InDirectory here(t.path());
    struct row {
        std::string start, pattern;
        std::vector<std::string> expected;
    };
    const row rows[] = {
        // A pattern that begins with "-" is the name test's operand, not an option.
        {".", "-rf", {"./-rf", "./sub/-rf"}},
        // Brackets are find's own wildcards: "[b].c" matches "b.c" only.
        {"sub", "[b].c", {"sub/b.c"}},
        {"sub", "\\[b\\].c", {"sub/[b].c"}},
        {"sub", "*.c", {"sub/[b].c", "sub/b.c"}},
    };
    for (const row& r : rows) {
        std::vector<std::string> paths;
        ASSERT_TRUE(run_find(r.start, r.pattern, paths)) << r.pattern;
        EXPECT_EQ(sorted(paths), sorted(r.expected)) << r.start << " " << r.pattern;
    }
}

TEST(RunFind, StartDirectoriesThatLookLikeExpressionsAreSearched) {
    TempDir t;
    for (const char* dir : {"-x", "!", "(", ","}) {
        ASSERT_EQ(mkdir((t / dir).c_str(), 0755), 0);
        write_file(t / dir + "/hit", "x");
    }
    write_file(t / "hit", "x");
    InDirectory here(t.path());
    for (std::string dir : {"-x", "!", "(", ","}) {
        std::vector<std::string> paths;
        ASSERT_TRUE(run_find(dir, "hit", paths)) << dir;
        EXPECT_EQ(paths, std::vector<std::string>{"./" + dir + "/hit"}) << dir;
    }
}

TEST(RunFind, EmptyStartIsPassedAsAnEmptyArgument) {
    TempDir t;
    write_file(t / "hit", "x");
    InDirectory here(t.path());
    std::vector<std::string> paths;
    // find refuses "" on standard error; had it been replaced by "." the file would show.
    EXPECT_TRUE(run_find("", "hit", paths));
    EXPECT_TRUE(paths.empty());
}

// "Cannot be started" covers both ways: the child or its pipe cannot be made
// (run_and_read_lines gives -1), and the child cannot execute find (exit status 127).
TEST(RunFind, CannotStartWhenFindIsMissingOrNoPipeCanBeMade) {
    TempDir t;
    write_file(t / "hit", "x");
    {
        TempDir empty_path;
        ScopedEnv path("PATH", empty_path.path());
        std::vector<std::string> paths;
        EXPECT_FALSE(run_find(t.path(), "hit", paths));
        EXPECT_TRUE(paths.empty());
    }
    {
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
        struct rlimit none = old;
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
        std::vector<std::string> paths;
        bool started = run_find(t.path(), "hit", paths);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
        EXPECT_FALSE(started);
    }
    std::vector<std::string> paths;
    EXPECT_TRUE(run_find(t.path(), "hit", paths));
    EXPECT_EQ(paths, std::vector<std::string>{t / "hit"});
}
