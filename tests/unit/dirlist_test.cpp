/*
 * load_dir is tested on real directories; it fills the global files array, sets fileptr to the
 * entry count and nfiles to the capacity, and records the path in current_wd. getparent, which
 * works on current_wd, and join_path are tested on text alone. These globals are shared by every
 * test in the process, so the fixture reallocates the list and clears current_wd before each test.
 * The tests check byte order of names, kind codes, growth of capacity, and that a failed load
 * leaves the list and current_wd as they were.
 */
#include "browser/getdir.h"

#include "support/paths.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Only the first fileptr entries belong to the current listing, so the copy stops there.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int i = 0; i < fileptr; ++i)
        out.push_back(files[static_cast<size_t>(i)].name);
    return out;
}

// Returns the kind of the first entry with this name, or -1 when the name is not listed; -1 is a
// value no expected kind uses.
int kind_of(const std::string& name) {
    for (int i = 0; i < fileptr; ++i)
        if (files[static_cast<size_t>(i)].name == name) return files[static_cast<size_t>(i)].kind;
    return -1;
}

class DirList : public ::testing::Test {
  protected:
    void SetUp() override {
        allocate_dir_list();
        current_wd.clear();
    }
    TempDir dir;
};

} // namespace

// getparent reads current_wd. The cases show that one trailing slash is dropped ("/usr/lib/" gives
// "/usr/lib") and that "/a//b" keeps a slash ("/a/"). For relative paths, "." gives "..", ".."
// gives "../..", and a bare name gives ".". An empty path stays empty.
TEST(ParentPath, Examples) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},        {"/usr", "/"},    {"/usr/lib", "/usr"}, {"/usr/lib/", "/usr/lib"},
        {"//", "/"},       {"/a//b", "/a/"}, {"src/lib", "src"},   {"./src", "."},
        {".", ".."},       {"..", "../.."},  {"src", "."},         {"", ""},
        {"/tmp/", "/tmp"},
    };
    for (const auto& [wd, parent] : cases) {
        current_wd = wd;
        EXPECT_EQ(getparent(), parent) << "parent of \"" << wd << "\"";
    }
}

// A "/" is put between the two parts unless the directory is exactly "/". So "/tmp/" gets a second
// slash, and an empty directory gives "/x".
TEST(JoinPath, RootHasOneSlash) {
    EXPECT_EQ(join_path("/", "etc"), "/etc");
    EXPECT_EQ(join_path("/tmp/", "x"), "/tmp//x");
    EXPECT_EQ(join_path(".", ".."), "./..");
    EXPECT_EQ(join_path("", "x"), "/x");
}

// The expected order is by byte value: '-' comes before '.', capitals before small letters, and
// names starting with a byte of 0x80 or above come after every ASCII name.
TEST_F(DirList, SortsByBytes) {
    for (const char* n : {"bin", "a.out", "README", "Makefile", "\xc3\xa9t\xc3\xa9", "zeta"})
        write_file(dir / n, "");
    mkdir((dir / "-x").c_str(), 0755);
    ASSERT_EQ(load_dir(dir.path().c_str()), 0);
    std::vector<std::string> expected = {"-x",    ".",   "..",   "Makefile",         "README",
                                         "a.out", "bin", "zeta", "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(names(), expected);
}

TEST_F(DirList, CapacityGrowsWhenFewerThanTenSlotsRemain) {
    // "." and ".." are entries too: 88 files make 90 entries, 89 make 91.
    for (int i = 0; i < 88; ++i)
        write_file(dir / ("f" + std::to_string(i)), "");
    // 90 entries in 100 slots leave exactly ten free, so nothing grows.
    ASSERT_EQ(load_dir(dir.path().c_str()), 0);
    EXPECT_EQ(fileptr, 90);
    EXPECT_EQ(nfiles, 100);

    write_file(dir / "one-more", "");
    // 91 entries leave nine of 100 free, fewer than ten, so the capacity grows by 100 to 200.
    ASSERT_EQ(load_dir(dir.path().c_str()), 0);
    EXPECT_EQ(fileptr, 91);
    EXPECT_EQ(nfiles, 200);
    EXPECT_GE(files.size(), 200u);

    // The capacity reached stays for smaller loads.
    TempDir small;
    ASSERT_EQ(load_dir(small.path().c_str()), 0);
    EXPECT_EQ(fileptr, 2);
    EXPECT_EQ(nfiles, 200);
}

// Kind 0 is reported for directories including "." and "..", kind 2 for plain files and the fifo,
// and kind 3 for every link, whether its target is a directory, a file or missing.
TEST_F(DirList, KindsOfEntries) {
    mkdir((dir / "sub").c_str(), 0755);
    write_file(dir / "plain", "x");
    ASSERT_EQ(symlink("sub", (dir / "to-dir").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("plain", (dir / "to-file").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(load_dir(dir.path().c_str()), 0);
    EXPECT_EQ(kind_of("."), 0);
    EXPECT_EQ(kind_of(".."), 0);
    EXPECT_EQ(kind_of("sub"), 0);
    EXPECT_EQ(kind_of("plain"), 2);
    EXPECT_EQ(kind_of("pipe"), 2);
    EXPECT_EQ(kind_of("to-dir"), 3);
    EXPECT_EQ(kind_of("dangling"), 3);
    EXPECT_EQ(kind_of("to-file"), 3);
}

TEST_F(DirList, EntryWithoutStatusIsAnOrdinaryEntry) {
    // A directory that may be read but not searched: its names are listed, their status
    // cannot be had.
    mkdir((dir / "noexec").c_str(), 0755);
    mkdir((dir / "noexec/inner").c_str(), 0755);
    // Mode 0644 on a directory allows reading its names but not searching it.
    chmod((dir / "noexec").c_str(), 0644);
    if (geteuid() != 0) {
        ASSERT_EQ(load_dir((dir / "noexec").c_str()), 0);
        EXPECT_EQ(kind_of("inner"), 2);
        return;
    }
    // User id 0 searches anything: the listing is made by a child that has given up root
    // for an unprivileged user, who may reach the temporary directory.
    chmod(dir.path().c_str(), 0755);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Supplementary groups are dropped while still root, then the group ids and last the user
        // ids. The setres calls set the real, effective and saved ids, so root cannot be regained.
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
            _exit(100);
        if (load_dir((dir / "noexec").c_str()) != 0) _exit(101);
        _exit(kind_of("inner") == 2 ? 0 : 102);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "100: no user change, 101: not listed, 102: wrong kind";
}

TEST_F(DirList, FailedLoadChangesNothing) {
    write_file(dir / "a-file", "");
    ASSERT_EQ(load_dir(dir.path().c_str()), 0);
    std::vector<std::string> before = names();
    std::string wd = current_wd;

    // A missing path, a plain file and a null pointer each return 1.
    EXPECT_EQ(load_dir((dir / "missing").c_str()), 1);
    EXPECT_EQ(load_dir((dir / "a-file").c_str()), 1);
    EXPECT_EQ(load_dir(nullptr), 1);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(current_wd, wd);
}

TEST_F(DirList, PathKeptAsGiven) {
    std::string with_slash = dir.path() + "/";
    ASSERT_EQ(load_dir(with_slash.c_str()), 0);
    EXPECT_EQ(current_wd, with_slash);
    // The argument here is the buffer of the very string load_dir stores the path in, yet the path
    // must come out unchanged.
    ASSERT_EQ(load_dir(current_wd.c_str()), 0); // a reload from current_wd itself
    EXPECT_EQ(current_wd, with_slash);
    // "." is kept as ".", not turned into an absolute path.
    ASSERT_EQ(load_dir("."), 0);
    EXPECT_EQ(current_wd, ".");
}

TEST_F(DirList, AwkwardNamesAndLongPaths) {
    make_awkward_tree(dir.path());
    ASSERT_EQ(load_dir(dir.path().c_str()), 0);
    std::vector<std::string> got = names();
    EXPECT_NE(std::find(got.begin(), got.end(), "new\nline"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), std::string(255, 'L')), got.end());
    // "mode-000" is still known as a directory: stating an entry needs search permission on the
    // listed directory, not on the entry.
    EXPECT_EQ(kind_of("mode-000"), 0);
    EXPECT_EQ(kind_of("dangling link"), 3);

    // A path of over 300 characters loads like any other.
    std::string deep = dir.path();
    // Each level adds 61 characters until the path reaches 320, so the depth depends on the length
    // of the temporary directory's path.
    while (deep.size() < 320) {
        deep += "/" + std::string(60, 'p');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    write_file(deep + "/inside", "");
    ASSERT_EQ(load_dir(deep.c_str()), 0);
    EXPECT_EQ(current_wd, deep);
    EXPECT_EQ(kind_of("inside"), 2);
}
