// The display-free parts of Info, Run, Delete, Copy and Move: the texts of the information
// window and the delete question, the PATH lookup of Run, and the path making and checks of
// Copy and Move against real files.
#include <gtest/gtest.h> // first: Xlib's macros break its headers

#include "browser/permission.h"
#include "commands/filerules.h"
#include "commands/getinfo.h"
#include "support/childproc.h"
#include "support/paths.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Builds a zeroed struct stat with only the mode, size, owner and group filled in, so the
// information texts can be tested without a real file.
struct stat stat_of(mode_t mode, off_t size, uid_t uid, gid_t gid) {
    struct stat st {};
    st.st_mode = mode;
    st.st_size = size;
    st.st_uid = uid;
    st.st_gid = gid;
    return st;
}

} // namespace

TEST(InfoTexts, NameOwnerAndPermissions) {
    // A directory gets "[Directory]" on the second line, and anything else gets "Size: N bytes".
    // 5000000000 needs more than 32 bits and is printed whole.
    EXPECT_EQ(info_name_text("/tmp/d", stat_of(S_IFDIR | 0755, 4096, 0, 0)), "/tmp/d\n[Directory]");
    EXPECT_EQ(info_name_text("a b", stat_of(S_IFREG | 0644, 0, 0, 0)), "a b\nSize: 0 bytes");
    EXPECT_EQ(info_name_text("f", stat_of(S_IFREG | 0644, 5000000000LL, 0, 0)),
              "f\nSize: 5000000000 bytes");
    // A link is described by its target, so only directories get the mark.
    EXPECT_EQ(info_name_text("l", stat_of(S_IFIFO | 0600, 0, 0, 0)), "l\nSize: 0 bytes");

    std::string long_path(300, 'x');
    EXPECT_EQ(info_name_text("/" + long_path, stat_of(S_IFDIR | 0700, 0, 0, 0)),
              "/" + long_path + "\n[Directory]");

    char gecos[] = "Ada Lovelace", name[] = "ada", empty[] = "";
    struct passwd pw {};
    pw.pw_gecos = gecos;
    pw.pw_name = name;
    struct stat st = stat_of(S_IFREG | 0644, 1, 4000000000u, 77);
    // With an account entry the owner line is "Owner: <full name> (<login>)". The uid 4000000000
    // is printed unsigned.
    EXPECT_EQ(info_owner_text(st, &pw),
              "Owner: Ada Lovelace (ada)\nOwner's UID: 4000000000\nOwner's Group ID: 77");
    pw.pw_gecos = empty;
    EXPECT_EQ(info_owner_text(stat_of(S_IFREG, 0, 12, 34), &pw),
              "Owner:  (ada)\nOwner's UID: 12\nOwner's Group ID: 34");
    // Without an account entry the first line reports the uid as unknown, and the group line is
    // unchanged.
    EXPECT_EQ(info_owner_text(stat_of(S_IFREG, 0, 54321, 99), nullptr),
              "Owner's UID 54321 - Unknown UID!\nOwner's Group ID: 99");
    // Anybody may have put anything in the account database: a terminal's escape sequence
    // or a line end in a full name is shown, never acted on or broken into lines.
    char odd_gecos[] = "Eve\x1b[2J\nRoot", odd_name[] = "e\tve";
    pw.pw_gecos = odd_gecos;
    pw.pw_name = odd_name;
    // An escape byte is shown as \x1b, a line end as \n and a tab as \t, all inside the one line.
    EXPECT_EQ(info_owner_text(stat_of(S_IFREG, 0, 5, 6), &pw),
              "Owner: Eve\\x1b[2J\\nRoot (e\\tve)\nOwner's UID: 5\nOwner's Group ID: 6");

    // The whole st_mode is printed in octal followed by "d". For example, S_IFREG | 0644 is
    // 0100644, printed as "100644d", and the setuid, setgid and sticky bits add the 7 in
    // "107700d".
    const struct {
        mode_t mode;
        const char* text;
    } modes[] = {
        {S_IFREG | 0644, "Permissions: 100644d"},
        {S_IFDIR | 0755, "Permissions: 40755d"},
        {S_IFLNK | 0777, "Permissions: 120777d"},
        {S_IFREG | S_ISUID | S_ISGID | S_ISVTX | 0700, "Permissions: 107700d"},
        {S_IFREG, "Permissions: 100000d"},
    };
    for (const auto& m : modes)
        EXPECT_EQ(info_permissions_text(m.mode), m.text) << std::oct << m.mode;
}

// The first line of a tool's complaint names the items as the tool found them: in the
// warning it shows as every name does.
TEST(ToolFailureText, TheToolsLineShowsNamesAsTheWindowsDo) {
    tool_result plain;
    // A wait status holds the exit code in its second byte, so 1 << 8 reads back as status 1.
    plain.status = 1 << 8; // exited with 1
    plain.first_error_line = "cp: cannot stat 'gone': No such file or directory";
    EXPECT_EQ(tool_failure_text("cp", plain),
              "cp ended with status 1:\ncp: cannot stat 'gone': No such file or directory");
    tool_result odd = plain;
    odd.first_error_line = "rm: cannot remove 'a\x1b[31m\x9b\\b': Permission denied";
    // The byte 0x9b is shown as \x9b, and a backslash already in the line is doubled so it cannot
    // be read as an escape.
    EXPECT_EQ(
        tool_failure_text("rm", odd),
        "rm ended with status 1:\nrm: cannot remove 'a\\x1b[31m\\x9b\\\\b': Permission denied");
    tool_result silent;
    // A status of -1 gives the "could not be started" text in place of any error line.
    silent.status = -1;
    EXPECT_EQ(tool_failure_text("mv", silent), "mv could not be started");
}

TEST(DeleteQuestion, FileAndDirectoryTexts) {
    EXPECT_EQ(delete_question_text("/h/zeta.txt", false), "Really delete /h/zeta.txt?");
    // The directory form adds the word "directory" and a second line about subdirectories. The
    // path is shown as given, so "/h/." stays "/h/.".
    EXPECT_EQ(delete_question_text("/h/alpha", true),
              "Really delete directory /h/alpha\nand all its subdirectories?");
    EXPECT_EQ(delete_question_text("/h/.", true),
              "Really delete directory /h/.\nand all its subdirectories?");
}

// find_in_path tries the entries from left to right and returns entry + "/" + name for the first
// entry holding the name, dropping a trailing slash from the entry. "other" has mode 0644 and is
// still found, so the execute bit is not required. An empty or null search list, or an empty name,
// gives "".
TEST(RunLookup, FirstDirectoryOfPathThatHoldsTheName) {
    TempDir t;
    mkdir((t / "one").c_str(), 0755);
    mkdir((t / "two").c_str(), 0755);
    mkdir((t / "three").c_str(), 0755);
    write_file(t / "two/prog", "#!/bin/sh\n", 0755);
    write_file(t / "three/prog", "#!/bin/sh\n", 0755);
    write_file(t / "one/other", "", 0644);

    const std::string one = t / "one", two = t / "two", three = t / "three";
    const struct {
        std::string search_path, name, found;
    } cases[] = {
        {one + ":" + two + ":" + three, "prog", two + "/prog"},
        {three + ":" + two, "prog", three + "/prog"},
        {one + "/::" + two + "/", "prog", two + "/prog"},
        {one, "prog", ""},
        {one + ":" + two, "other", one + "/other"},
        {"", "prog", ""},
        {two, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_in_path(c.name, c.search_path.c_str()), c.found)
            << c.search_path << " " << c.name;
    EXPECT_EQ(find_in_path("prog", nullptr), "");

    // An empty entry is the working directory, found under the bare name.
    InDirectory in(two);
    // "one" lacks prog and the empty entry comes before "three", so the bare name is returned
    // relative to the working directory "two".
    EXPECT_EQ(find_in_path("prog", (one + "::" + three).c_str()), "prog");
}

TEST(CopyMovePaths, FullPathsAndLexicalParents) {
    // cm_full_path keeps absolute text as it is and otherwise always joins wd + "/" + text. So the
    // root gives "//f", and empty text gives the directory with a trailing slash.
    const struct {
        const char *text, *wd, *full;
    } joins[] = {
        {"/etc/x", "/home/u", "/etc/x"},
        {"sub/f", "/home/u", "/home/u/sub/f"},
        {"", "/home/u", "/home/u/"},
        {"f", "/", "//f"},
        {"", "/", "//"},
        {"f", "rel/dir", "rel/dir/f"},
        {" lead and trail ", "/w", "/w/ lead and trail "},
        {"-dash", "/w", "/w/-dash"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(cm_full_path(j.text, j.wd), j.full) << j.text << " in " << j.wd;

    // lexical_parent works on text alone: trailing slashes are dropped before the last part is cut
    // off. A bare name or an empty path gives ".", and "//f" gives "/".
    const struct {
        const char *path, *parent;
    } parents[] = {
        {"/a/b/c", "/a/b"}, {"/a/b/c/", "/a/b"}, {"/a", "/"}, {"/", "/"},    {"//f", "/"},
        {"a/b", "a"},       {"name", "."},       {"", "."},   {"/a//", "/"},
    };
    for (const auto& p : parents)
        EXPECT_EQ(lexical_parent(p.path), p.parent) << p.path;
}

TEST(CopyMoveChecks, OrderAndWarningsAgainstRealFiles) {
    TempDir t;
    write_file(t / "private", "x", 0600);  // others may not read
    write_file(t / "readable", "x", 0644); // others read, not write
    write_file(t / "shared", "x", 0646);   // others read and write
    write_file(t / "notadir", "x", 0666);
    mkdir((t / "closed").c_str(), 0755); // others may not write
    mkdir((t / "open").c_str(), 0777);
    chmod((t / "open").c_str(), 0777);
    // Short local names for the operations, used in the table below.
    const int copy = cm_copy, move = cm_move;

    // Code 8 is returned for a missing or unreadable source. Code 9 is returned for a destination
    // that cannot be written: an existing directory is tested itself, any other name through its
    // parent. Code 11 is returned for a move of a file the user may not write. The checks run in
    // that order, so the first failure decides. User id 0 skips the permission tests but still
    // needs a source and a path that does not go through a file.
    const struct {
        const char* what;
        uid_t uid;
        std::string source, dest;
        int operation, warning;
    } cases[] = {
        {"unreadable source", 4242, t / "private", t / "open", copy, 8},
        {"missing source", 4242, t / "gone", t / "open", copy, 8},
        {"source check comes first", 4242, t / "private", t / "closed", move, 8},
        {"existing directory is tested itself", 4242, t / "readable", t / "closed", copy, 9},
        {"new name in an unwritable directory", 4242, t / "readable", t / "closed/new", copy, 9},
        {"new name under a missing parent", 4242, t / "readable", t / "nowhere/new", copy, 9},
        {"destination through a file", 4242, t / "readable", t / "notadir/x", copy, 9},
        {"copy into a writable directory", 4242, t / "readable", t / "open", copy, 0},
        {"copy to a new name in a writable directory", 4242, t / "readable", t / "open/new/", copy,
         0},
        {"move of a file the user may not write", 4242, t / "readable", t / "open", move, 11},
        {"destination check before the move's own", 4242, t / "readable", t / "closed", move, 9},
        {"move of a writable file", 4242, t / "shared", t / "open/new", move, 0},
        {"user id 0 reads and writes everything", 0, t / "private", t / "closed", move, 0},
        {"user id 0 passes a new name anywhere", 0, t / "private", t / "nowhere/new", copy, 0},
        {"user id 0 still needs a source", 0, t / "gone", t / "open", copy, 8},
        {"user id 0 and a path through a file", 0, t / "private", t / "notadir/x", copy, 9},
    };
    for (const auto& c : cases) {
        // Every case runs with group 4242, including the ones for user id 0.
        AsUser as(c.uid, 4242);
        EXPECT_EQ(copy_move_refusal(c.source, c.dest, c.operation), c.warning) << c.what;
    }
}

TEST(CopyMoveArgv, AnythingButAFileOrDirectoryIsRecreatedNotRead) {
    TempDir d;
    make_awkward_tree(d.path());
    const std::string dest = d / "dest";
    struct row {
        std::string source;
        int operation;
        std::vector<std::string> argv;
    };
    // Each argv uses -n and "--", so an existing item is not overwritten and a name starting with
    // "-" is not taken for an option. cp gets -R only for sources that are neither a regular file
    // nor a directory, here the fifo and /dev/null. A link to a file is treated as the file. mv
    // never gets -R.
    const row rows[] = {
        {d / "file with blanks", cm_copy, {"cp", "-n", "--", d / "file with blanks", dest}},
        {d / "sub", cm_copy, {"cp", "-n", "--", d / "sub", dest}},
        {d / "fifo", cm_copy, {"cp", "-R", "-n", "--", d / "fifo", dest}},
        {"/dev/null", cm_copy, {"cp", "-R", "-n", "--", "/dev/null", dest}},
        {d / "link-to-file", cm_copy, {"cp", "-n", "--", d / "link-to-file", dest}},
        {d / "fifo", cm_move, {"mv", "-n", "--", d / "fifo", dest}},
    };
    for (const row& r : rows)
        EXPECT_EQ(copy_move_argv(r.source, dest, r.operation), r.argv) << r.source;
}

TEST(ExistingDestination, TheItemACopyOrMoveWouldReplace) {
    TempDir d;
    write_file(d / "src", "s");
    write_file(d / "file", "f");
    mkdir((d / "empty").c_str(), 0755);
    mkdir((d / "holds").c_str(), 0755);
    write_file(d / "holds/src", "old");
    mkdir((d / "holds-link").c_str(), 0755);
    symlink("nowhere", (d / "holds-link/src").c_str());
    symlink("holds", (d / "link-to-dir").c_str());
    symlink("nowhere", (d / "dangling").c_str());
    // The result is the destination itself when something that is not a directory stands there.
    // When the destination is a directory, or a link to one, the result is <destination>/<source
    // name> if that name exists inside it. Otherwise the result is "".
    const std::pair<std::string, std::string> rows[] = {
        {"new name", ""},
        {"file", "file"},
        {"dangling", "dangling"}, // a link is an item, wherever it points
        {"empty", ""},            // into a directory: its own name is free there
        {"holds", "holds/src"},
        {"holds-link", "holds-link/src"},
        {"link-to-dir", "link-to-dir/src"}, // the tools follow a link to a directory
        {"no such dir/x", ""},
    };
    for (const auto& [dest, existing] : rows)
        EXPECT_EQ(existing_destination(d / "src", d / dest), existing.empty() ? "" : d / existing)
            << dest;
}

// The checks find the destination free; an item that appears there before the tool starts
// must survive it all the same.
TEST(CopyMoveArgv, AnItemThatAppearedAfterTheChecksIsNotReplaced) {
    TempDir d;
    mkdir((d / "into").c_str(), 0755);
    struct row {
        int operation;
        std::string dest;     // below d
        std::string replaced; // the item that must keep its content, below d
    };
    const row rows[] = {
        {cm_copy, "taken", "taken"},
        {cm_move, "taken", "taken"},
        {cm_copy, "into", "into/src"},
        {cm_move, "into", "into/src"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.dest + (r.operation == cm_copy ? " (copy)" : " (move)"));
        // The source is rewritten each row because a move in an earlier row could have taken it.
        write_file(d / "src", "new content");
        write_file(d / r.replaced, "was there first");
        // The item is in place before the tool starts, as if it had appeared after the checks. The
        // -n flag in the argv is what must keep it.
        tool_result result = run_tool(copy_move_argv(d / "src", d / r.dest, r.operation));
        EXPECT_EQ(read_file(d / r.replaced), "was there first");
        EXPECT_TRUE(path_exists(d / "src")) << "nothing moved away either";
        // coreutils 9.1 (Debian 12) skips silently with status 0; others may end with 1.
        EXPECT_TRUE(exited_with(result.status, 0) || exited_with(result.status, 1));
        // The item is removed so the next row's destination starts free.
        unlink((d / r.replaced).c_str());
    }
}

TEST(LastName, IsTheItemsNameInItsDirectory) {
    // Trailing slashes are dropped and the last part is returned as it is, so ".." and "." are
    // kept and "-rf" is not changed. "/" and "" have no name and give "".
    const std::pair<std::string, std::string> cases[] = {
        {"/a/b", "b"},   {"/a/b/", "b"}, {"/a/b//", "b"}, {"b", "b"}, {"/b", "b"},
        {"/a/..", ".."}, {"/a/.", "."},  {"/", ""},       {"", ""},   {"-rf", "-rf"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(last_name(path), name) << path;
}

TEST(PinnedItem, StaysTheItemAskedAboutWhateverIsRenamed) {
    struct row {
        const char* what;
        // Changes the tree under `d` after d/parent/victim was pinned.
        std::function<void(const TempDir& d)> change;
        bool still; // the held directory's name still names the held item
    };
    // still_pinned is true only while the name in the directory held by the pin still refers to
    // the item held by the pin. Renaming the directory away does not matter, because the pin holds
    // the directory itself, not its path.
    const row rows[] = {
        {"nothing changed", [](const TempDir&) {}, true},
        {"the item replaced by another file",
         [](const TempDir& d) {
             ASSERT_EQ(rename((d / "parent/victim").c_str(), (d / "kept").c_str()), 0);
             write_file(d / "parent/victim", "newcomer");
         },
         false},
        {"the item gone", [](const TempDir& d) { unlink((d / "parent/victim").c_str()); }, false},
        {"a file replaced by a directory",
         [](const TempDir& d) {
             unlink((d / "parent/victim").c_str());
             mkdir((d / "parent/victim").c_str(), 0755);
         },
         false},
        // The held directory is the one the item is in, wherever it has gone and whatever
        // stands at its old path now.
        {"the directory renamed and a link to another tree put in its place",
         [](const TempDir& d) {
             ASSERT_EQ(rename((d / "parent").c_str(), (d / "moved").c_str()), 0);
             mkdir((d / "elsewhere").c_str(), 0755);
             write_file(d / "elsewhere/victim", "another tree");
             ASSERT_EQ(symlink("elsewhere", (d / "parent").c_str()), 0);
         },
         true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row gets a fresh tree, so one row's renames cannot affect the next.
        TempDir d;
        mkdir((d / "parent").c_str(), 0755);
        write_file(d / "parent/victim", "asked about");
        pinned_item pin;
        ASSERT_TRUE(pin_item(d / "parent/victim", pin));
        EXPECT_EQ(pin.name, "victim");
        r.change(d);
        EXPECT_EQ(still_pinned(pin), r.still);
        // The argv carries only the bare name after "--", never a path, and it is the same
        // whatever happened to the tree.
        EXPECT_EQ(
            remove_pinned_argv(pin),
            (std::vector<std::string>{"rm", "-r", "-f", "--one-file-system", "--", "victim"}));
    }
}

TEST(PinnedItem, ALinkIsPinnedItselfAndAPathWithoutAnItemIsNot) {
    TempDir d;
    write_file(d / "f", "x");
    symlink("f", (d / "link").c_str());
    symlink("missing", (d / "dangling").c_str());
    for (const char* name : {"link", "dangling"}) {
        pinned_item pin;
        ASSERT_TRUE(pin_item(d / name, pin)) << name;
        struct stat st;
        // pin.item.get() yields a descriptor fstat accepts. Its mode shows that the link itself is
        // held, not its target.
        ASSERT_EQ(fstat(pin.item.get(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
        // The link replaced by the file it pointed to is another item.
        ASSERT_EQ(unlink((d / name).c_str()), 0);
        // A hard link to "f" now stands at the old name, so the entry names "f" and no longer the
        // pinned link.
        ASSERT_EQ(link((d / "f").c_str(), (d / name).c_str()), 0);
        EXPECT_FALSE(still_pinned(pin)) << name;
    }
    for (const std::string& path :
         {d / "missing", std::string("/"), std::string(""), d / "f/inside"}) {
        pinned_item pin;
        // A path with no item (a missing name, the root, an empty path, or a path through a file)
        // fails to pin, leaves both handles empty, and is never reported as still pinned.
        EXPECT_FALSE(pin_item(path, pin)) << path;
        EXPECT_FALSE(pin.parent) << path;
        EXPECT_FALSE(pin.item) << path;
        EXPECT_FALSE(still_pinned(pin)) << path;
    }
}

// special_destination looks at the place cp would write to: the destination itself, or
// <destination>/src when the destination is a directory. It follows links, as cp does. A fifo, a
// socket or a device there is reported with its path and a kind text. A regular file or a free
// name gives an empty path and no kind.
TEST(SpecialDestination, FifosDevicesAndSocketsThatCpWouldOpenAreFound) {
    TempDir d;
    write_file(d / "src", "s");
    mkdir((d / "into").c_str(), 0755);
    mkfifo((d / "fifo").c_str(), 0644);
    mkfifo((d / "into/src").c_str(), 0644);
    mkdir((d / "plain").c_str(), 0755);
    write_file(d / "plain/src", "old");
    mkdir((d / "linked").c_str(), 0755);
    symlink("../fifo", (d / "linked/src").c_str());
    mkdir((d / "sock").c_str(), 0755);
    ASSERT_TRUE(make_socket(d / "sock/src"));

    struct row {
        std::string dest;
        std::string path; // "" when nothing special is in the way
        std::string kind;
    };
    const row rows[] = {
        {d / "fifo", d / "fifo", "a fifo"},
        {d / "into", d / "into/src", "a fifo"},
        {d / "linked", d / "linked/src", "a fifo"}, // cp follows the link
        {d / "sock", d / "sock/src", "a socket"},
        {"/dev/null", "/dev/null", "a character device"},
        {d / "plain", "", ""},
        {d / "plain/src", "", ""},
        {d / "new name", "", ""},
        {d / "into/", d / "into//src", "a fifo"},
    };
    for (const row& r : rows) {
        special_item found = special_destination(d / "src", r.dest);
        EXPECT_EQ(found.path, r.path) << r.dest;
        // kind is null when nothing was found, and it is compared as "" in that case.
        EXPECT_EQ(found.kind ? found.kind : "", r.kind) << r.dest;
    }
}
