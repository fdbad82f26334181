// The display-free rules of the directory commands: the mode the permission toggles build,
// the Create checks and mkdir outcome, and the order of the Goto checks.
// gtest first: the header below brings in Xlib, whose macros (None, Bool) break gtest.
#include <gtest/gtest.h>

#include "commands/dircmd.h"

#include "browser/permission.h"
#include "tests/support/test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// User and group ids handed to AsUser for every case that is not run as user id 0, so the
// permission rules are judged for an id other than 0.
constexpr uid_t stranger = 54321;
constexpr gid_t stranger_group = 54321;

} // namespace

// Each case starts from dir_create_preset and applies its steps in order through toggled_mode. The
// empty case shows the preset is 0755. Example: "everything on" gives 0755 | 020 = 0775, then 0775
// | 02 = 0777. In the last case only the 020 part of 04000 | 020 reaches the mode, so 0755 becomes
// 0775, not 04775.
TEST(ToggledMode, SequencesOfToggleChanges) {
    struct step {
        mode_t bit;
        bool set;
    };
    struct toggle_case {
        const char* what;
        std::vector<step> steps;
        mode_t expected;
    };
    const toggle_case cases[] = {
        {"no change keeps the preset", {}, 0755},
        {"group write on", {{020, true}}, 0775},
        {"others read and execute off", {{04, false}, {01, false}}, 0750},
        {"user write off then on again", {{0200, false}, {0200, true}}, 0755},
        {"setting a bit that is set changes nothing", {{0400, true}}, 0755},
        {"everything off",
         {{0400, false},
          {0200, false},
          {0100, false},
          {040, false},
          {010, false},
          {04, false},
          {01, false}},
         0},
        {"everything on", {{020, true}, {02, true}}, 0777},
        {"bits beyond the permissions are never touched", {{04000 | 020, true}}, 0775},
    };
    for (const toggle_case& c : cases) {
        // SCOPED_TRACE puts the case's text in any failure, because every case shares the one
        // EXPECT_EQ below.
        SCOPED_TRACE(c.what);
        mode_t mode = dir_create_preset;
        for (const step& s : c.steps)
            mode = toggled_mode(mode, s.bit, s.set);
        EXPECT_EQ(mode, c.expected);
    }
}

// create_check returns 0 for a directory the user may write in and 15 otherwise. Code 15 also
// covers a path that does not exist and an empty path, even for user id 0.
TEST(CreateCheck, WritabilityOfTheCurrentDirectory) {
    TempDir d;
    mkdir((d / "open").c_str(), 0777);
    // mkdir's mode is cut by the umask, so chmod sets 0777 exactly afterwards.
    chmod((d / "open").c_str(), 0777);
    mkdir((d / "shut").c_str(), 0555);
    struct check_case {
        const char* what;
        std::string dir;
        uid_t uid;
        int expected;
    };
    const check_case cases[] = {
        {"world-writable directory", d / "open", stranger, 0},
        {"0555 of another user", d / "shut", stranger, 15},
        {"user id 0 passes a 0555 directory", d / "shut", 0, 0},
        {"a directory that has vanished", d / "gone", 0, 15},
        {"an empty path", "", 0, 15},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.what);
        // For each case, user id 0 is paired with group 0 and any other uid with stranger_group.
        // The AsUser object lasts one pass of the loop.
        AsUser as(c.uid, c.uid ? stranger_group : 0);
        EXPECT_EQ(create_check(c.dir), c.expected);
    }
}

// Code 16 with no detail is returned for a name already present (directory, file or dangling link)
// and for "", "." and "..". Code 10 is returned for a name holding "/" or one that is too long,
// and its detail quotes the name or gives the system's reason. Any other name is made exactly as
// given.
TEST(CreateSubdirectory, OnlyADirectSubdirectoryIsMadeAndEveryFailureIsTold) {
    TempDir d;
    // With a 022 mask the 0755 asked for arrives whole, so the mode_of checks below can expect
    // 0755.
    UmaskGuard mask(022);
    const std::string cur = d / "cur";
    mkdir(cur.c_str(), 0755);
    mkdir((cur + "/there").c_str(), 0755);
    write_file(cur + "/file", "x");
    // The link points nowhere, yet its name is taken: the "dangling" row expects 16.
    symlink("nowhere", (cur + "/dangling").c_str());
    // 300 bytes is longer than the 255-byte name limit of common Linux file systems, so mkdir
    // fails with ENAMETOOLONG.
    const std::string too_long(300, 'n');
    struct row {
        std::string name;
        int code;
        std::string detail_holds; // "" : no detail
    };
    const row rows[] = {
        {"there", 16, ""},
        {"file", 16, ""},
        {"", 16, ""},
        {".", 16, ""},
        {"..", 16, ""},
        {"dangling", 16, ""},
        // One name only: nothing is made anywhere else, whether the way exists or not.
        {"../x", 10, "\"../x\" holds a \"/\""},
        {"there/in", 10, "holds a \"/\""},
        {"missing/x", 10, "holds a \"/\""},
        {"a/", 10, "holds a \"/\""},
        {too_long, 10, strerror(ENAMETOOLONG)},
        {" pad ", 0, ""},
        {"-x", 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        create_outcome made = create_subdirectory(cur, r.name, 0755);
        EXPECT_EQ(made.code, r.code);
        if (r.detail_holds.empty())
            EXPECT_EQ(made.detail, "");
        else
            EXPECT_NE(made.detail.find(r.detail_holds), std::string::npos) << made.detail;
    }
    EXPECT_EQ(mode_of(cur + "/ pad "), 0755u) << "blanks are part of the name";
    EXPECT_EQ(mode_of(cur + "/-x"), 0755u);
    // The snapshot of the whole temporary directory proves the refused rows made nothing. "../x"
    // would have been d/x and "missing/x" a new d/cur/missing. The names come in the map's byte
    // order.
    std::map<std::string, std::string> tree = tree_snapshot(d.path());
    std::vector<std::string> names;
    for (const auto& [name, what] : tree)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "cur", "cur/ pad ", "cur/-x", "cur/dangling",
                                               "cur/file", "cur/there"}));
}

TEST(CreateSubdirectory, AMkdirRefusedForWantOfPermissionIs15WithTheReason) {
    TempDir d;
    // The directory is opened to 0755 so that user 65534 can pass through it to reach "shut".
    chmod(d.path().c_str(), 0755);
    mkdir((d / "shut").c_str(), 0555);
    chmod((d / "shut").c_str(), 0555);
    create_outcome made;
    {
        // User id 0 may write in any directory: the kernel's own check needs another user.
        bool dropped = geteuid() == 0;
        if (dropped) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        made = create_subdirectory(d / "shut", "new", 0755);
        if (dropped) {
            ASSERT_EQ(seteuid(0), 0);
        }
    }
    EXPECT_EQ(made.code, 15);
    // The detail is "Cannot make <dir>/<name>:" followed by a line with strerror of the failing
    // errno.
    EXPECT_EQ(made.detail, "Cannot make " + d / "shut/new" + ":\n" + strerror(EACCES));
    EXPECT_FALSE(path_exists(d / "shut/new"));
}

// The mode is passed through to mkdir, so the directory's mode is mode & ~mask. For example, 0775
// with mask 022 gives 0755, and with 002 it gives 0775. Every case makes a directory named after
// the case in d itself.
TEST(CreateSubdirectory, ModeIsHandedToMkdirAndTheMaskStillApplies) {
    TempDir d;
    const struct {
        const char* name;
        mode_t mode;
        mode_t mask;
        mode_t expected;
    } cases[] = {
        {"preset", 0755, 022, 0755},
        {"group-write-masked", 0775, 022, 0755},
        {"group-write-kept", 0775, 002, 0775},
        {"narrow", 0710, 022, 0710},
        {"nothing", 0, 022, 0},
        {"everything", 0777, 0, 0777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UmaskGuard mask(c.mask);
        ASSERT_EQ(create_subdirectory(d.path(), c.name, c.mode).code, 0);
        EXPECT_EQ(mode_of(d / c.name), c.expected);
    }
}

// The host's /tmp must exist. If it does, the answer is the same code 16 as for an existing name
// elsewhere.
TEST(CreateSubdirectory, RootIsJoinedWithADoubleSlash) {
    // "/" + "/" + name is the root's own name for the entry: an existing one is refused.
    EXPECT_EQ(create_subdirectory("/", "tmp", 0755).code, 16);
}

// Code 14 means nothing is reached: an empty path, a missing name, a dangling link, a path through
// a file, or a link loop. Otherwise 5 means unreadable, 13 means readable but not a directory, and
// 0 means a readable directory. The "secret" case shows readability is judged before kind. User id
// 0 skips only the readability check.
TEST(GotoCheck, ChecksInOrder) {
    TempDir d;
    mkdir((d / "dir").c_str(), 0755);
    write_file(d / "file", "x", 0644);
    write_file(d / "secret", "x", 0600);
    mkdir((d / "private").c_str(), 0700);
    // Mode 0744 gives others read but not search, which is enough for 0.
    mkdir((d / "listable").c_str(), 0744);
    symlink("dir", (d / "to-dir").c_str());
    symlink("file", (d / "to-file").c_str());
    symlink("nowhere", (d / "dangling").c_str());
    // The link names itself, so following it fails with ELOOP and the case gives 14.
    symlink("loop", (d / "loop").c_str());
    struct goto_case {
        const char* what;
        std::string path;
        uid_t uid;
        int expected;
    };
    const goto_case cases[] = {
        {"a directory", d / "dir", stranger, 0},
        {"a directory with a trailing slash", d / "dir/", stranger, 0},
        {"a link to a directory", d / "to-dir", stranger, 0},
        {"read permission alone suffices", d / "listable", stranger, 0},
        {"empty text", "", stranger, 14},
        {"nothing by that name", d / "missing", stranger, 14},
        {"a dangling link", d / "dangling", stranger, 14},
        {"a part of the path is a file", d / "file/x", stranger, 14},
        {"a loop of links", d / "loop", stranger, 14},
        {"an unreadable directory", d / "private", stranger, 5},
        {"an unreadable file: readability before kind", d / "secret", stranger, 5},
        {"a readable file", d / "file", stranger, 13},
        {"a link to a readable file", d / "to-file", stranger, 13},
        {"user id 0 reads anything", d / "private", 0, 0},
        {"user id 0 still needs a directory", d / "secret", 0, 13},
        {"user id 0 still needs something there", d / "missing", 0, 14},
    };
    for (const goto_case& c : cases) {
        SCOPED_TRACE(c.what);
        AsUser as(c.uid, c.uid ? stranger_group : 0);
        EXPECT_EQ(goto_check(c.path), c.expected);
    }
}

TEST(GotoCheck, UnsearchableDirectoryOnTheWayIs5) {
    TempDir d;
    mkdir((d / "locked").c_str(), 0755);
    mkdir((d / "locked/inner").c_str(), 0755);
    // Only the way in is shut, since "inner" keeps 0755.
    chmod((d / "locked").c_str(), 0);
    const std::string target = d / "locked/inner";
    if (geteuid() != 0) {
        AsUser as(getuid(), getgid());
        EXPECT_EQ(goto_check(target), 5);
        return;
    }
    // User id 0 searches anything: the kernel's refusal is only seen by another user.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, since after setuid to 65534 setgid would no longer be
        // allowed. Exit status 100 marks a failed switch and cannot be confused with the expected
        // 5.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        // your_uid and your_gid are kept in step with the ids the child has just taken.
        your_uid = 65534;
        your_gid = 65534;
        // goto_check's code becomes the child's exit status, which the parent reads with
        // WEXITSTATUS.
        _exit(goto_check(target));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5);
}
