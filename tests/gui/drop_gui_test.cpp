// A path dropped on the icon area: the transfer procedure is handed compound text as the
// toolkit would deliver it, and the real cp copies into the current directory.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "browser/permission.h"
#include "commands/findfile.h"
#include "messages/errormsg.h"
#include "support/visible.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <Xm/AtomMgr.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <X11/IntrinsicP.h>

#include <csignal>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Atom atom(const char* name) {
    return XmInternAtom(XtDisplay(fm_container), const_cast<char*>(name), False);
}

void deliver_bytes(const std::string& bytes, const char* target) {
    deliver_drop(bytes, target);
}

// Delivers `text` (a "\n" starts a new line of the compound string) in `target`, converted
// to compound text.
void deliver(const std::string& text, const char* target = "COMPOUND_TEXT") {
    XmStr s = XmStr::lines(text);
    char* ct = XmCvtXmStringToCT(s);
    ASSERT_NE(ct, nullptr);
    std::string bytes(ct);
    XtFree(ct);
    deliver_bytes(bytes, target);
}

// A current directory shown as icons, and a file put there after the drawing: it shows
// only if the drop reloads.
struct shown_dir {
    TempDir dir;
    shown_dir() {
        show_dir(dir.path());
        write_file(dir / "appeared-later", "");
    }
    bool reloaded() const { return has_icon("appeared-later"); }
};

} // namespace

TEST(Drop, FilesAndTreesAreCopiedIntoTheCurrentDirectoryAndShown) {
    TempDir source;
    // Compound text carries characters: the name with an accent is written as the locale
    // writes it (one byte in Latin-1, two in UTF-8).
    const std::string accented =
        current_name_reading() == name_reading::utf8 ? "with blanks \xc3\xa9" : "with blanks \xe9";
    write_file(source / "plain.txt", "plain");
    write_file(source / "-rf", "dash");
    write_file(source / accented, "blanks");
    mkdir((source / "tree").c_str(), 0755);
    mkdir((source / "tree/inner").c_str(), 0755);
    write_file(source / "tree/inner/leaf", "leaf");
    struct row {
        std::string name;
        std::string check_path; // relative to the copy's directory
        std::string content;
    };
    const row rows[] = {
        {"plain.txt", "plain.txt", "plain"},
        {"-rf", "-rf", "dash"}, // a name that cp would take as options
        {accented, accented, "blanks"},
        {"tree", "tree/inner/leaf", "leaf"}, // a directory with everything below it
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        shown_dir current;
        deliver(source / r.name);
        EXPECT_EQ(read_file(current.dir / r.check_path), r.content);
        EXPECT_TRUE(has_icon(r.name));
        EXPECT_TRUE(current.reloaded());
        EXPECT_TRUE(path_exists(source / r.name)) << "a copy, not a move";
        EXPECT_EQ(main_title(), "quorvel: " + current.dir.path());
    }
    EXPECT_TRUE(warnings().empty());
}

TEST(Drop, TextOfSeveralLinesIsOnePathNeverItsFirstLine) {
    TempDir source;
    write_file(source / "first", "1");
    write_file(source / "second", "2");
    write_file(source / "two\nlines", "both");
    {
        shown_dir current;
        // Its first line names a file, the whole text none: refused, nothing copied.
        deliver(source / "first" + "\n" + source / "second");
        EXPECT_FALSE(path_exists(current.dir / "first"));
        EXPECT_FALSE(path_exists(current.dir / "second"));
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(8)});
        EXPECT_FALSE(current.reloaded());
        close_warnings();
    }
    shown_dir current;
    deliver(source / "two\nlines");
    EXPECT_EQ(read_file(current.dir / "two\nlines"), "both");
    EXPECT_TRUE(warnings().empty());
}

TEST(Drop, RelativeTextIsRefusedNeverTakenFromTheWorkingDirectory) {
    // What the icons of an icon area offer when dragged: their bare names.
    TempDir work;
    write_file(work / "relative.txt", "r");
    write_file(work / "-v", "dash");
    mkdir((work / "sub").c_str(), 0755);
    write_file(work / "sub/inner", "i");
    shown_dir current;
    const std::map<std::string, std::string> before = tree_snapshot(current.dir.path());
    for (const char* text : {"relative.txt", "-v", "sub/inner", "..", ".", "./relative.txt"}) {
        SCOPED_TRACE(text);
        {
            InDirectory in(work.path());
            deliver(text);
        }
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(8)});
        EXPECT_EQ(tree_snapshot(current.dir.path()), before) << "nothing copied";
        EXPECT_FALSE(current.reloaded());
        close_warnings();
    }
}

TEST(Drop, AnItemOfTheSameNameIsNeverReplacedNorOpened) {
    TempDir source;
    write_file(source / "file", "new");
    mkdir((source / "dir").c_str(), 0755);
    write_file(source / "dir/inner", "new");
    write_file(source / "fifo", "new");
    write_file(source / "dangling", "new");
    shown_dir current;
    write_file(current.dir / "file", "old");
    mkdir((current.dir / "dir").c_str(), 0755);
    write_file(current.dir / "dir/inner", "old");
    // cp would wait on it for ever, and the window with it.
    mkfifo((current.dir / "fifo").c_str(), 0644);
    symlink("nowhere", (current.dir / "dangling").c_str());
    const std::map<std::string, std::string> before = tree_snapshot(current.dir.path());
    alarm(30);
    for (const char* name : {"file", "dir", "fifo", "dangling"}) {
        SCOPED_TRACE(name);
        deliver(source / name);
        EXPECT_EQ(warnings(), std::vector<std::string>{std::string(nocando_message(16)) + "\n" +
                                                       current.dir / name});
        EXPECT_EQ(tree_snapshot(current.dir.path()), before) << "nothing replaced";
        EXPECT_FALSE(current.reloaded());
        close_warnings();
    }
    // A source path whose last name is "." or ".." names what the current directory holds.
    deliver(source / "dir/..");
    EXPECT_EQ(warnings(), std::vector<std::string>{std::string(nocando_message(16)) + "\n" +
                                                   current.dir / ".."});
    alarm(0);
    EXPECT_EQ(tree_snapshot(current.dir.path()), before);
}

TEST(Drop, TheReloadWaitsUntilTheTransferProcedureHasReturned) {
    TempDir source;
    write_file(source / "f", "f");
    shown_dir current;
    Widget icon = icon_named(".");
    ASSERT_NE(icon, nullptr);
    XmStr s = XmStr::lines(source / "f");
    char* ct = XmCvtXmStringToCT(s);
    ASSERT_NE(ct, nullptr);
    XmSelectionCallbackStruct cs{};
    cs.reason = XmCR_OK;
    cs.selection = atom("_MOTIF_DROP");
    cs.target = atom("COMPOUND_TEXT");
    cs.type = cs.target;
    cs.length = strlen(ct);
    cs.value = XtMalloc(static_cast<Cardinal>(cs.length + 1));
    memcpy(cs.value, ct, cs.length + 1);
    cs.format = 8;
    XtFree(ct);
    FinishTransfer(fm_container, nullptr, &cs);
    // The toolkit goes on using the drop's widgets after this returns: none is gone yet.
    EXPECT_FALSE(icon->core.being_destroyed);
    EXPECT_EQ(icon_named("."), icon);
    EXPECT_FALSE(current.reloaded());
    EXPECT_EQ(read_file(current.dir / "f"), "f") << "copied at once";
    pump();
    EXPECT_TRUE(current.reloaded());
    EXPECT_TRUE(has_icon("f"));
}

TEST(Drop, RefusedDropsWarnAndNeitherCopyNorReload) {
    TempDir source;
    write_file(source / "secret", "s", 0600);
    write_file(source / "open", "o", 0644);
    TempDir locked_parent;
    std::string locked = locked_parent / "locked";
    mkdir(locked.c_str(), 0755);

    struct row {
        const char* what;
        std::string source;
        bool lock_current; // a current directory the user may not write
        uid_t uid;         // 0: the test's own user
        int warning;
    };
    const row rows[] = {
        {"missing source", source / "no such file", false, 0, 8},
        {"unreadable source", source / "secret", false, 65534, 8},
        {"unwritable current directory", source / "open", true, 65534, 9},
        {"both: the source check comes first", source / "secret", true, 65534, 8},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir writable;
        std::string current_dir = r.lock_current ? locked : writable.path();
        show_dir(current_dir);
        std::vector<std::string> before = icon_names();
        // Written behind the program's back: a reload would show it.
        write_file(current_dir + "/appeared-later", "");
        if (r.lock_current) chmod(locked.c_str(), 0555);
        {
            uid_t uid = r.uid ? r.uid : your_uid;
            AsUser user(uid, uid);
            deliver(r.source);
        }
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(r.warning)});
        EXPECT_EQ(icon_names(), before) << "no reload";
        std::string base = r.source.substr(r.source.rfind('/') + 1);
        EXPECT_FALSE(path_exists(current_dir + "/" + base)) << "nothing copied";
        close_warnings();
        chmod(locked.c_str(), 0755);
        unlink((current_dir + "/appeared-later").c_str());
    }
}

TEST(Drop, ACurrentDirectoryThatHasGoneIsNoPlaceToCopyTo) {
    TempDir source;
    write_file(source / "f", "f", 0644);
    // A copy to a path that names nothing makes an item of that name; a drop named only a
    // place, so the place must still be there. Root passes the check of the directory that
    // would receive the new name, and so does a user who may write there.
    for (uid_t uid : {your_uid, uid_t(65534)}) {
        SCOPED_TRACE(uid);
        TempDir parent;
        chmod(parent.path().c_str(), 0777);
        const std::string gone = parent / "gone";
        mkdir(gone.c_str(), 0755);
        show_dir(gone);
        ASSERT_EQ(rmdir(gone.c_str()), 0);
        {
            AsUser user(uid, uid);
            deliver(source / "f");
        }
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(9)});
        EXPECT_FALSE(path_exists(gone)) << "nothing made under the directory's name";
        close_warnings();
    }
}

TEST(Drop, OtherTargetsAndMissingValuesAreIgnored) {
    TempDir source;
    write_file(source / "f", "f");
    shown_dir current;
    deliver(source / "f", "STRING");
    deliver(source / "f", "TEXT");
    XmSelectionCallbackStruct empty{};
    empty.target = atom("COMPOUND_TEXT");
    FinishTransfer(fm_container, nullptr, &empty);
    pump();
    EXPECT_FALSE(path_exists(current.dir / "f"));
    EXPECT_FALSE(current.reloaded());
    EXPECT_TRUE(warnings().empty());
}

TEST(Drop, ItemOfTheCurrentDirectoryItselfIsItsOwnNameAndIsRefusedBeforeCp) {
    shown_dir current;
    write_file(current.dir / "here", "h");
    deliver(current.dir / "here");
    EXPECT_EQ(read_file(current.dir / "here"), "h");
    EXPECT_FALSE(current.reloaded());
    EXPECT_EQ(warnings(), std::vector<std::string>{std::string(nocando_message(16)) + "\n" +
                                                   current.dir / "here"});
}

namespace {

// Delivers `bytes` in the target a results list offers for a dragged item: its real path.
void deliver_path(const std::string& bytes) {
    deliver_bytes(bytes, dragged_path_target);
}

} // namespace

TEST(Drop, AwkwardNamesAreCopiedExactlyAndNothingElseChanges) {
    TempDir d;
    const std::string tree = d / "tree";
    make_awkward_tree(tree);
    // What the first segment of a line end, a tab or an escape would name.
    for (const char* decoy : {"new", "tab", "esc-"})
        write_file(tree + "/" + decoy, "decoy");
    const std::map<std::string, std::string> before = tree_snapshot(tree);
    const char* names[] = {"new\nline",       "tab\there",       "esc-\x1b[1mbold",
                           "c1-\x85\x9b\x80", "latin1-\xe9\xff", "fifo"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        shown_dir current;
        deliver_path(tree + "/" + name);
        std::map<std::string, std::string> copied = tree_snapshot(current.dir.path());
        copied.erase(".");
        copied.erase("appeared-later");
        ASSERT_EQ(copied.size(), 1u) << "exactly one item copied";
        EXPECT_EQ(copied.begin()->first, name);
        EXPECT_EQ(copied.begin()->second, before.at(name));
        EXPECT_TRUE(current.reloaded());
        EXPECT_EQ(tree_snapshot(tree), before);
        EXPECT_TRUE(warnings().empty());
    }
    // A path that names nothing is refused like any missing source.
    shown_dir current;
    deliver_path(tree + "/new\nnothing");
    EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(8)});
    EXPECT_FALSE(current.reloaded());
}
