// Directory/Create..., Goto..., Home and Up, driven through their menu items, buttons,
// fields and toggles as a person would use them.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/menubars.h"
#include "browser/permission.h"
#include "commands/dircmd.h"
#include "tests/support/test_support.h"

#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Passed to AsUser as user and group id where the program should act as another user.
constexpr uid_t stranger = 54321;

// Last pop-up of that name, or null when none; a dialog just opened is taken to be the last.
Widget newest(const std::string& shell_name) {
    std::vector<Widget> shells = popups(shell_name);
    return shells.empty() ? nullptr : shells.back();
}

// Runs the activate callbacks directly, as a button click or Enter in a text field would, then
// pumps. A null widget fails the assertion and returns from press only, not from the test.
void press(Widget w) {
    ASSERT_NE(w, nullptr);
    XtCallCallbacks(w, XmNactivateCallback, nullptr);
    pump();
}

void type_into(Widget field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    // Sets the text without activating, so nothing runs until press.
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
}

// Flips a toggle the way a click does: the state changes and value-changed runs.
void click_toggle(Widget t) {
    ASSERT_NE(t, nullptr);
    // True as third argument makes Motif run value-changed, as a real click would.
    XmToggleButtonSetState(t, !XmToggleButtonGetState(t), True);
    pump();
}

// A file made behind the program's back: its icon appears only when the directory reloads.
struct ReloadProbe {
    // Writes the file after the directory is shown, so its icon can come only from a later read of
    // the directory.
    explicit ReloadProbe(const std::string& dir) { write_file(dir + "/zz-reload-probe", ""); }
    // True once any reload has read the directory since the probe was made.
    static bool reloaded() { return icon_named("zz-reload-probe") != nullptr; }
};

Widget open_create() {
    // Goes through the menu item as a person would. Null means no dialog opened, as when a refusal
    // warns instead.
    activate_menu_item("dir_create");
    return newest("dir_shell");
}

Widget open_goto() {
    activate_menu_item("dir_goto");
    return newest("goto_shell");
}

// Opens a dialog with `open`, types `text` into its field `board`.`field` and closes it by
// each way a person can without confirming: its Cancel, its Help, the window manager.
// `check` runs after each, with the number of pop-ups that stood before.
void close_each_way(Widget (*open)(), const std::string& board, const std::string& field,
                    const std::string& text, const std::function<void(size_t)>& check) {
    const char* ways[] = {"Cancel", "Help", "window manager"};
    // Counted once before any dialog opens. A help text, warning or stray dialog left by a closing
    // would raise the count passed to check.
    const size_t standing = popups().size();
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        // A fresh dialog for each way, since the previous way removed the last one.
        Widget shell = open();
        ASSERT_NE(shell, nullptr);
        // Text is typed first, so check can show it was not acted on.
        type_into(named(shell, board + "." + field), text);
        if (std::string(way) == "window manager")
            close_by_window_manager(shell);
        else
            press(named(shell, board + "." + way));
        check(standing);
    }
}

} // namespace

// ---------------------------------------------------------------- Create

TEST(CreateDialog, LayoutTitleAndLabels) {
    Widget shell = open_create();
    check_popup_shell(shell, "Create New Subdirectory", 320, 290);
    // The name field sits at y 85. Below it, at y 120, the three permission columns stand side by
    // side 100 apart, and the buttons are at y 250.
    check_layout(
        shell, {
                   {"dir_bb", xmBulletinBoardWidgetClass, 0, 0, 320, 290, nullptr},
                   {"dir_bb.dir_l1", xmLabelWidgetClass, 10, 0, 0, 0, "Current directory:"},
                   {"dir_bb.dir_l2", xmLabelWidgetClass, 10, 30, 0, 0, nullptr},
                   {"dir_bb.dir_l3", xmLabelWidgetClass, 10, 60, 0, 0, "Name of new subdirectory:"},
                   {"dir_bb.dir_c_tf", xmTextFieldWidgetClass, 5, 85, 300, 0, nullptr},
                   {"dir_bb.info_rc1", xmRowColumnWidgetClass, 0, 120, 0, 0, nullptr},
                   {"dir_bb.info_rc2", xmRowColumnWidgetClass, 100, 120, 0, 0, nullptr},
                   {"dir_bb.info_rc3", xmRowColumnWidgetClass, 200, 120, 0, 0, nullptr},
                   {"dir_bb.Create", xmPushButtonWidgetClass, 20, 250, 80, 30, "Create"},
                   {"dir_bb.Cancel", xmPushButtonWidgetClass, 120, 250, 80, 30, "Cancel"},
                   {"dir_bb.Help", xmPushButtonWidgetClass, 220, 250, 80, 30, "Help"},
               });
    // The second label shows the directory current when the dialog opened, here the fixture home.
    EXPECT_EQ(label_text(named(shell, "dir_bb.dir_l2")), fixture_home());
    EXPECT_EQ(text_value(named(shell, "dir_bb.dir_c_tf")), "");
    Widget focus = nullptr;
    // XmNinitialFocus on the board names the child that gets the focus when the dialog is shown.
    XtVaGetValues(named(shell, "dir_bb"), XmNinitialFocus, &focus, nullptr);
    EXPECT_EQ(focus, named(shell, "dir_bb.dir_c_tf")) << "typing starts in the name field";

    // Each column: its heading, then Read, Write and Execute from top to bottom.
    for (const auto& [rc, heading] : {std::pair{"info_rc1", "User"}, std::pair{"info_rc2", "Group"},
                                      std::pair{"info_rc3", "Others"}}) {
        SCOPED_TRACE(rc);
        Widget column = named(shell, std::string("dir_bb.") + rc);
        unsigned char orientation = 0;
        XtVaGetValues(column, XmNorientation, &orientation, nullptr);
        EXPECT_EQ(orientation, XmVERTICAL);
        std::vector<Widget> kids = live_children(column);
        // A heading label and three toggles, no more.
        ASSERT_EQ(kids.size(), 4u);
        const char* names[] = {heading, "read", "write", "execute"};
        const char* labels[] = {heading, "Read", "Write", "Execute"};
        // Starts at -1, so a first child at y 0 still passes the strictly-greater check.
        Position last_y = -1;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_STREQ(XtName(kids[i]), names[i]);
            EXPECT_EQ(label_text(kids[i]), labels[i]);
            EXPECT_EQ(XtClass(kids[i]), i == 0 ? xmLabelWidgetClass : xmToggleButtonWidgetClass);
            Position y = 0;
            XtVaGetValues(kids[i], XmNy, &y, nullptr);
            EXPECT_GT(y, last_y);
            last_y = y;
        }
    }
}

TEST(CreateDialog, TogglesArePresetTo0755AndCreateMakesIt) {
    // With umask 022 the preset 0755 reaches disk unchanged, since 0755 has no group or others
    // write bit for the mask to clear.
    UmaskGuard mask(022);
    TempDir d;
    show_dir(d.path());
    Widget shell = open_create();
    ASSERT_NE(shell, nullptr);
    // rc1 is user, rc2 group, rc3 others; the rows read 7, 5 and 5 in octal.
    const std::pair<const char*, bool> preset[] = {
        {"info_rc1.read", true}, {"info_rc1.write", true},  {"info_rc1.execute", true},
        {"info_rc2.read", true}, {"info_rc2.write", false}, {"info_rc2.execute", true},
        {"info_rc3.read", true}, {"info_rc3.write", false}, {"info_rc3.execute", true},
    };
    for (const auto& [path, set] : preset) {
        SCOPED_TRACE(path);
        Widget t = named(shell, std::string("dir_bb.") + path);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(XmToggleButtonGetState(t) == True, set);
    }
    type_into(named(shell, "dir_bb.dir_c_tf"), "made");
    press(named(shell, "dir_bb.Create"));
    EXPECT_EQ(mode_of(d / "made"), 0755u);
    // A successful create closes the dialog and warns nothing.
    EXPECT_TRUE(popups("dir_shell").empty());
    EXPECT_TRUE(warnings().empty());
}

TEST(CreateDialog, TogglesChooseTheModeOnDisk) {
    struct toggle_case {
        const char* name;
        std::vector<const char*> clicks;
        mode_t mask;
        mode_t expected;
    };
    // Worked modes from the 0755 preset. Clearing others' read and execute leaves 0750. Clearing
    // group read and others' read and execute leaves 0710. Adding group write asks for 0775, which
    // umask 022 cuts back to 0755 while 002 keeps it. Clearing all seven set bits leaves 0.
    const toggle_case cases[] = {
        {"others-off", {"info_rc3.read", "info_rc3.execute"}, 022, 0750},
        {"narrow", {"info_rc2.read", "info_rc3.read", "info_rc3.execute"}, 022, 0710},
        {"off-and-on-again", {"info_rc1.write", "info_rc1.write"}, 022, 0755},
        {"group-write-masked", {"info_rc2.write"}, 022, 0755},
        {"group-write-kept", {"info_rc2.write"}, 002, 0775},
        {"all-on", {"info_rc2.write", "info_rc3.write"}, 0, 0777},
        {"all-off",
         {"info_rc1.read", "info_rc1.write", "info_rc1.execute", "info_rc2.read",
          "info_rc2.execute", "info_rc3.read", "info_rc3.execute"},
         0,
         0},
    };
    TempDir d;
    show_dir(d.path());
    for (const toggle_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new guard per case sets that case's mask for the Create.
        UmaskGuard mask(c.mask);
        // A fresh dialog per case starts from the 0755 preset, so clicks do not carry over.
        Widget shell = open_create();
        ASSERT_NE(shell, nullptr);
        for (const char* t : c.clicks)
            click_toggle(named(shell, std::string("dir_bb.") + t));
        type_into(named(shell, "dir_bb.dir_c_tf"), c.name);
        press(named(shell, "dir_bb.Create"));
        EXPECT_EQ(mode_of(d / c.name), c.expected);
        // Each directory made gets an ordinary mode back, so the tree holds no unreadable
        // directory after a case.
        chmod((d / c.name).c_str(), 0755);
    }
    EXPECT_TRUE(warnings().empty());
}

TEST(CreateDialog, EnterInTheNameFieldCreatesAndReloads) {
    TempDir d;
    show_dir(d.path());
    ReloadProbe probe(d.path());
    Widget shell = open_create();
    ASSERT_NE(shell, nullptr);
    // Leading and trailing blanks stay in the name: the stat below finds the directory with them.
    type_into(named(shell, "dir_bb.dir_c_tf"), " with blanks ");
    // Activating the field stands for Enter, which creates as Create does.
    press(named(shell, "dir_bb.dir_c_tf"));
    struct stat st;
    ASSERT_EQ(stat((d / " with blanks ").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(icon_named(" with blanks "), nullptr);
    // The probe's icon shows the directory was read again, not only that the new icon was added.
    EXPECT_TRUE(ReloadProbe::reloaded());
    EXPECT_TRUE(popups("dir_shell").empty());
    EXPECT_EQ(main_title(), "quorvel: " + d.path());
}

TEST(CreateDialog, ExistingNameWarns16AndReloadsNothing) {
    TempDir d;
    mkdir((d / "there").c_str(), 0755);
    write_file(d / "file", "x");
    show_dir(d.path());
    ReloadProbe probe(d.path());
    // An existing directory, an existing file, the empty name, "." and ".." all get the same
    // refusal.
    const char* names[] = {"there", "file", "", ".", ".."};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("name '") + name + "'");
        Widget shell = open_create();
        ASSERT_NE(shell, nullptr);
        type_into(named(shell, "dir_bb.dir_c_tf"), name);
        size_t before = warnings().size();
        press(named(shell, "dir_bb.Create"));
        std::vector<std::string> now = warnings();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), "A file or directory with that name already exists.");
        EXPECT_TRUE(popups("dir_shell").empty());
        // Refused, the dialog still closes, but the directory is not read again.
        EXPECT_FALSE(ReloadProbe::reloaded());
    }
}

TEST(CreateDialog, UnwritableCurrentDirectoryWarns15AndOpensNoDialog) {
    TempDir d;
    mkdir((d / "shut").c_str(), 0555);
    mkdir((d / "vanishing").c_str(), 0755);
    struct refusal {
        const char* what;
        std::string dir;
        bool remove_after_load;
    };
    const refusal cases[] = {
        {"a 0555 directory of another user", d / "shut", false},
        {"a current directory that has gone", d / "vanishing", true},
    };
    // The ids the program checks are stranger's for both cases, so a 0555 directory it does not
    // own grants no write.
    AsUser as(stranger, stranger);
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        show_dir(c.dir);
        // Removed after it is shown, so the check meets a current directory that no longer exists.
        if (c.remove_after_load) rmdir(c.dir.c_str());
        size_t before = warnings().size();
        // The menu item directly rather than open_create: the point is that no dialog appears at
        // all.
        activate_menu_item("dir_create");
        std::vector<std::string> now = warnings();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), "You don't have permission to write in this directory.");
        EXPECT_TRUE(popups("dir_shell").empty());
    }
    // User id 0 is let through the same 0555 directory.
    your_uid = 0;
    your_gid = 0;
    show_dir(d / "shut");
    // A dialog opening shows the check let user id 0 through.
    EXPECT_NE(open_create(), nullptr);
}

TEST(CreateDialog, CancelHelpAndWindowCloseMakeNothingAndReloadNothing) {
    TempDir d;
    show_dir(d.path());
    ReloadProbe probe(d.path());
    // The lambda gets the pop-up count from before. A help window, warning or leftover dialog
    // would make the counts differ.
    close_each_way(open_create, "dir_bb", "dir_c_tf", "unwanted", [&](size_t standing) {
        EXPECT_TRUE(popups("dir_shell").empty());
        EXPECT_FALSE(path_exists(d / "unwanted"));
        EXPECT_FALSE(ReloadProbe::reloaded());
        EXPECT_TRUE(warnings().empty());
        EXPECT_EQ(popups().size(), standing) << "Help shows no help text";
    });
}

TEST(CreateDialog, TwoDialogsEachCreateTheirOwnNameAndMode) {
    // Umask 0, so the modes read back are exactly the ones the toggles chose.
    UmaskGuard mask(0);
    TempDir d;
    show_dir(d.path());
    Widget first = open_create();
    Widget second = open_create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(popups("dir_shell").size(), 2u);
    type_into(named(first, "dir_bb.dir_c_tf"), "first");
    click_toggle(named(first, "dir_bb.info_rc3.read")); // 0751
    type_into(named(second, "dir_bb.dir_c_tf"), "second");
    click_toggle(named(second, "dir_bb.info_rc2.write")); // 0775
    // The second dialog is confirmed first and must use its own field and toggles, not the first
    // dialog's.
    press(named(second, "dir_bb.Create"));
    EXPECT_EQ(mode_of(d / "second"), 0775u);
    EXPECT_FALSE(path_exists(d / "first"));
    ASSERT_EQ(popups("dir_shell").size(), 1u);
    // The first dialog remains, the same widget as before.
    EXPECT_EQ(popups("dir_shell").front(), first);
    // Enter in the first dialog's field creates its own name with its own mode, 0751.
    press(named(first, "dir_bb.dir_c_tf"));
    EXPECT_EQ(mode_of(d / "first"), 0751u);
    EXPECT_TRUE(popups("dir_shell").empty());
}

TEST(CreateDialog, CreatesInTheDirectoryCurrentAtCreate) {
    TempDir a, b;
    show_dir(a.path());
    Widget shell = open_create();
    ASSERT_NE(shell, nullptr);
    // The shown directory changes while the dialog is open. The label keeps a, but Create works in
    // the directory current when it is pressed.
    show_dir(b.path());
    EXPECT_EQ(label_text(named(shell, "dir_bb.dir_l2")), a.path()) << "shows where it opened";
    type_into(named(shell, "dir_bb.dir_c_tf"), "here");
    press(named(shell, "dir_bb.Create"));
    EXPECT_TRUE(path_exists(b / "here"));
    EXPECT_FALSE(path_exists(a / "here"));
    EXPECT_NE(icon_named("here"), nullptr);
}

TEST(CreateDialog, OnlyADirectSubdirectoryIsMadeAndEveryFailureIsTold) {
    TempDir d;
    // d is 0755. cur gets 0777 by chmod as well as mkdir, since the umask may clear bits at mkdir.
    // Only the read_only row then makes writing fail.
    chmod(d.path().c_str(), 0755);
    const std::string cur = d / "cur";
    mkdir(cur.c_str(), 0777);
    chmod(cur.c_str(), 0777);
    mkdir((cur + "/sub").c_str(), 0755);
    show_dir(cur);
    // Common tail of the refusal for any name holding a slash; the quoted name stands before it.
    const std::string slash_refusal = " holds a \"/\": a new directory is made only in the "
                                      "current directory itself.";
    struct row {
        std::string name;
        bool read_only; // the directory made read-only after the dialog opened
        std::string warning;
    };
    // One 300-character name, for which the expected warning carries the system text for
    // ENAMETOOLONG.
    const std::string too_long(300, 'n');
    const row rows[] = {
        {"../x", false, "Operation failed!\n\"../x\"" + slash_refusal},
        {"sub/inner", false, "Operation failed!\n\"sub/inner\"" + slash_refusal},
        {"missing/inner", false, "Operation failed!\n\"missing/inner\"" + slash_refusal},
        {too_long, false,
         "Operation failed!\nCannot make " + cur + "/" + too_long + ":\n" + strerror(ENAMETOOLONG)},
        {"new", true,
         "You don't have permission to write in this directory.\nCannot make " + cur + "/new:\n" +
             strerror(EACCES)},
    };
    // Snapshot of the whole tree above cur, so a case making something outside cur, such as ../x
    // in d, would show.
    const std::map<std::string, std::string> before = tree_snapshot(d.path());
    for (const row& r : rows) {
        SCOPED_TRACE(r.name.substr(0, 20));
        // A new probe each case, since its file is removed at the end of the case.
        ReloadProbe probe(cur);
        Widget shell = open_create();
        ASSERT_NE(shell, nullptr);
        type_into(named(shell, "dir_bb.dir_c_tf"), r.name);
        // Made read-only after typing and before Create: the dialog has already opened, so only
        // the refusal at Create can stop it.
        if (r.read_only) chmod(cur.c_str(), 0555);
        {
            // User id 0 may write in any directory: the kernel's own refusal needs another
            // user, and the program's idea of the user follows.
            bool drop = r.read_only && geteuid() == 0;
            // Running as root, the program's ids and the effective uid both move to 65534.
            // Otherwise the program's ids stay as they were.
            AsUser as(drop ? 65534 : your_uid, drop ? 65534 : your_gid);
            if (drop) {
                ASSERT_EQ(seteuid(65534), 0);
            }
            press(named(shell, "dir_bb.Create"));
            if (drop) {
                // Back to effective uid 0 before leaving the block, so the rest of the test runs
                // with the ids it started with.
                ASSERT_EQ(seteuid(0), 0);
            }
        }
        // Writable again before the checks, so the probe file can be removed.
        chmod(cur.c_str(), 0777);
        // A long name is broken into lines to keep the warning within the screen.
        std::vector<std::string> shown = warnings();
        ASSERT_EQ(shown.size(), 1u);
        // Newlines are dropped before comparing, since the message may be broken anywhere inside a
        // long path.
        auto joined = [](std::string t) {
            std::erase(t, '\n');
            return t;
        };
        EXPECT_EQ(joined(shown[0]), joined(r.warning));
        // rfind(prefix, 0) gives 0 only when the message starts with the prefix. The prefix is the
        // expected text up to and including its first newline, e.g. "Operation failed!\n".
        EXPECT_EQ(shown[0].rfind(r.warning.substr(0, r.warning.find('\n') + 1), 0), 0u)
            << "the code's message on a line of its own";
        EXPECT_TRUE(popups("dir_shell").empty());
        EXPECT_FALSE(ReloadProbe::reloaded()) << "refused: nothing reloads";
        // Warnings are closed so the next case starts with none, as the count of one requires.
        close_warnings();
        // The probe file goes so the snapshot matches the one taken before the cases.
        unlink((cur + "/zz-reload-probe").c_str());
        EXPECT_EQ(tree_snapshot(d.path()), before) << "nothing made, here or elsewhere";
    }
}

TEST(CreateDialog, ALongCurrentDirectoryIsShownWholeOnLinesThatFit) {
    TempDir d;
    std::string deep = deep_directory(d / "deep", 150);
    show_dir(deep);
    Widget shell = open_create();
    ASSERT_NE(shell, nullptr);
    pump();
    Widget shown = named(shell, "dir_bb.dir_l2");
    std::string text = label_text(shown);
    EXPECT_NE(text.find('\n'), std::string::npos) << "broken into lines";
    std::string joined = text;
    // With the line breaks removed, the label text must equal the path exactly.
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(joined, deep) << "the whole path, nothing cut";
    Position x = 0, y = 0;
    XtVaGetValues(shown, XmNx, &x, XmNy, &y, nullptr);
    EXPECT_LE(x + width_of(shown), width_of(shell)) << "no line runs past the dialog";
    // What stands below moved down by the lines added and is still wholly in the dialog.
    Dimension extra = height_of(shell) - 290;
    EXPECT_GT(extra, 0);
    check_layout(shell, {
                            {"dir_bb.dir_l3", xmLabelWidgetClass, 10,
                             static_cast<Position>(60 + extra), 0, 0, "Name of new subdirectory:"},
                            {"dir_bb.dir_c_tf", xmTextFieldWidgetClass, 5,
                             static_cast<Position>(85 + extra), 300, 0, nullptr},
                            {"dir_bb.info_rc1", xmRowColumnWidgetClass, 0,
                             static_cast<Position>(120 + extra), 0, 0, nullptr},
                            {"dir_bb.Create", xmPushButtonWidgetClass, 20,
                             static_cast<Position>(250 + extra), 80, 30, "Create"},
                            {"dir_bb.Help", xmPushButtonWidgetClass, 220,
                             static_cast<Position>(250 + extra), 80, 30, "Help"},
                        });
    // The path label starts at 30, and two lines of at least 12 pixels each end no higher than 54.
    EXPECT_GE(y + height_of(shown), 30 + 2 * 12) << "two lines at least";
    // The path must end above where the name label now stands, 60 + extra.
    EXPECT_LE(y + height_of(shown), 60 + extra) << "the path ends above the next label";
}

// ---------------------------------------------------------------- Goto

TEST(GotoDialog, LayoutTitleAndLabels) {
    Widget shell = open_goto();
    // Title and the 280 by 125 size of the Goto pop-up.
    check_popup_shell(shell, "Change directory", 280, 125);
    check_layout(shell, {
                            {"goto_bb", xmBulletinBoardWidgetClass, 0, 0, 280, 125, nullptr},
                            {"goto_bb.goto_label", xmLabelWidgetClass, 5, 5, 0, 0,
                             "Change to this directory:"},
                            {"goto_bb.goto_tf", xmTextFieldWidgetClass, 5, 35, 260, 0, nullptr},
                            {"goto_bb.OK", xmPushButtonWidgetClass, 25, 80, 60, 30, "OK"},
                            {"goto_bb.Cancel", xmPushButtonWidgetClass, 110, 80, 60, 30, "Cancel"},
                            {"goto_bb.Help", xmPushButtonWidgetClass, 195, 80, 60, 30, "Help"},
                        });
    // The field opens empty each time.
    EXPECT_EQ(text_value(named(shell, "goto_bb.goto_tf")), "");
    Widget focus = nullptr;
    XtVaGetValues(named(shell, "goto_bb"), XmNinitialFocus, &focus, nullptr);
    EXPECT_EQ(focus, named(shell, "goto_bb.goto_tf")) << "typing starts in the field";
}

TEST(GotoDialog, RefusedPathsWarnInTheirOrderAndLoadNothing) {
    TempDir d;
    mkdir((d / "private").c_str(), 0700);
    write_file(d / "secret", "x", 0600);
    write_file(d / "plain", "x", 0644);
    // A link to a name that does not exist, so following it fails.
    symlink("nowhere", (d / "dangling").c_str());
    show_dir(d.path());
    ReloadProbe probe(d.path());
    const std::string missing = "That file or directory doesn't exist.";
    const std::string no_entry = "You don't have permission to enter that directory.";
    const std::string not_dir = "That's not a directory.";
    struct refusal {
        const char* what;
        std::string path;
        uid_t uid;
        const std::string& warning;
    };
    // The cases show the order of checks. Existence comes first (empty text, missing name,
    // dangling link, a path through a file), then readability, then being a directory. So an
    // unreadable file gets the permission warning, while for user id 0, who may read it, it gets
    // the not-a-directory one.
    const refusal cases[] = {
        {"empty text", "", stranger, missing},
        {"nothing by that name", d / "missing", stranger, missing},
        {"a dangling link", d / "dangling", stranger, missing},
        {"a file on the way", d / "plain/x", stranger, missing},
        {"an unreadable directory", d / "private", stranger, no_entry},
        {"an unreadable file: readability comes first", d / "secret", stranger, no_entry},
        {"a readable file", d / "plain", stranger, not_dir},
        {"user id 0 reads it, but it is no directory", d / "secret", 0, not_dir},
    };
    // Alternates OK and Enter from case to case, so both ways of confirming are covered.
    bool by_enter = false;
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        AsUser as(c.uid, c.uid);
        Widget shell = open_goto();
        ASSERT_NE(shell, nullptr);
        type_into(named(shell, "goto_bb.goto_tf"), c.path);
        size_t before = warnings().size();
        press(named(shell, by_enter ? "goto_bb.goto_tf" : "goto_bb.OK"));
        by_enter = !by_enter;
        std::vector<std::string> now = warnings();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), c.warning);
        EXPECT_TRUE(popups("goto_shell").empty()) << "the warning stands alone";
        // The title still shows d, so nothing was loaded.
        EXPECT_EQ(main_title(), "quorvel: " + d.path());
        EXPECT_FALSE(ReloadProbe::reloaded());
    }
}

TEST(GotoDialog, GoesToThePathExactlyAsTyped) {
    TempDir d;
    mkdir((d / "dir").c_str(), 0755);
    write_file(d / "dir/inside", "");
    symlink("dir", (d / "to-dir").c_str());
    // Readable but not searchable by its owner, who is not user id 0: it passes.
    mkdir((d / "listable").c_str(), 0600);
    // The owner is the test's own user, or stranger when running as user id 0. In that case the
    // directory is handed to stranger.
    const uid_t owner = getuid() == 0 ? stranger : getuid();
    if (getuid() == 0) {
        ASSERT_EQ(chown((d / "listable").c_str(), owner, owner), 0);
    }
    // Each path is kept as typed: ".", a trailing slash, a link, a doubled slash. The title, the
    // field and current_wd must show each one unchanged.
    const std::string cases[] = {".", d / "dir/", d / "to-dir", d / "dir//", d / "listable"};
    AsUser as(owner, owner);
    bool by_enter = true;
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // Each case starts from d, so "." means d.
        show_dir(d.path());
        Widget shell = open_goto();
        ASSERT_NE(shell, nullptr);
        type_into(named(shell, "goto_bb.goto_tf"), path);
        press(named(shell, by_enter ? "goto_bb.goto_tf" : "goto_bb.OK"));
        by_enter = !by_enter;
        EXPECT_TRUE(warnings().empty());
        EXPECT_EQ(main_title(), "quorvel: " + path);
        EXPECT_EQ(field_text(), path);
        EXPECT_EQ(current_wd, path);
        EXPECT_TRUE(popups("goto_shell").empty());
    }
    show_dir(d.path());
    Widget shell = open_goto();
    // One more go through the link after the loop, to see that the icons come from its target.
    type_into(named(shell, "goto_bb.goto_tf"), d / "to-dir");
    press(named(shell, "goto_bb.OK"));
    EXPECT_NE(icon_named("inside"), nullptr) << "the icons are those of the new directory";
}

TEST(GotoDialog, CancelHelpAndWindowCloseGoNowhere) {
    TempDir d, elsewhere;
    show_dir(d.path());
    ReloadProbe probe(d.path());
    // The typed text is a real directory, so a closing that acted on it would change the title.
    close_each_way(open_goto, "goto_bb", "goto_tf", elsewhere.path(), [&](size_t standing) {
        EXPECT_TRUE(popups("goto_shell").empty());
        EXPECT_EQ(main_title(), "quorvel: " + d.path());
        EXPECT_FALSE(ReloadProbe::reloaded());
        EXPECT_EQ(popups().size(), standing) << "no warning, no help text";
    });
}

TEST(GotoDialog, TwoDialogsEachReadTheirOwnField) {
    TempDir a, b;
    // Both dialogs open from the same current directory; each must read its own field when
    // confirmed.
    Widget first = open_goto();
    Widget second = open_goto();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    type_into(named(first, "goto_bb.goto_tf"), a.path());
    type_into(named(second, "goto_bb.goto_tf"), b.path());
    press(named(first, "goto_bb.OK"));
    EXPECT_EQ(main_title(), "quorvel: " + a.path());
    ASSERT_EQ(popups("goto_shell").size(), 1u);
    // The second dialog's text survives the first dialog's OK.
    EXPECT_EQ(text_value(named(second, "goto_bb.goto_tf")), b.path());
    press(named(second, "goto_bb.goto_tf"));
    EXPECT_EQ(main_title(), "quorvel: " + b.path());
    EXPECT_TRUE(popups("goto_shell").empty());
}

// ---------------------------------------------------------------- Home and Up

TEST(Home, LoadsHomeExactlyAsSpelled) {
    // Four spellings of the same directory: plain, a trailing slash, a doubled slash, and a step
    // into alpha and back. Each must be shown as spelled.
    const std::string spellings[] = {fixture_home(), fixture_home() + "/", fixture_home() + "//",
                                     fixture_home() + "/alpha/.."};
    // home_dir is a plain pointer. It points into spelled only while spelled lives, so it is
    // restored after the loop.
    const char* saved = home_dir;
    for (const std::string& spelled : spellings) {
        SCOPED_TRACE(spelled);
        home_dir = spelled.c_str();
        // Starting elsewhere makes the move home visible.
        show_dir("/tmp");
        activate_menu_item("dir_home");
        EXPECT_EQ(main_title(), "quorvel: " + spelled);
        EXPECT_EQ(field_text(), spelled);
        // The icon expected in the fixture home shows the list was read from there.
        EXPECT_NE(icon_named("zeta.txt"), nullptr);
    }
    home_dir = saved;
}

TEST(Home, WithoutHomeTheOldListIsDrawnAgain) {
    TempDir d;
    write_file(d / "kept", "");
    show_dir(d.path());
    const char* saved = home_dir;
    // With home_dir null, Home keeps the current directory and draws its list again, without a
    // warning.
    home_dir = nullptr;
    activate_menu_item("dir_home");
    // Restored right after the action, before the checks.
    home_dir = saved;
    EXPECT_EQ(main_title(), "quorvel: " + d.path());
    EXPECT_NE(icon_named("kept"), nullptr);
    EXPECT_TRUE(warnings().empty());
}

TEST(Up, GoesToTheLexicalParent) {
    TempDir d;
    mkdir((d / "a").c_str(), 0755);
    mkdir((d / "a/b").c_str(), 0755);
    struct up_case {
        std::string from, to;
    };
    // The parent is worked out on the text alone. d/a/b/ goes to d/a/b, dropping only the trailing
    // slash; /tmp goes to /, and /tmp/ goes to /tmp.
    const up_case cases[] = {
        {d / "a/b", d / "a"}, {d / "a", d.path()}, {d / "a/b/", d / "a/b"},
        {"/tmp", "/"},        {"/tmp/", "/tmp"},
    };
    for (const up_case& c : cases) {
        SCOPED_TRACE(c.from);
        show_dir(c.from);
        // current_wd keeps the path as given to show_dir, trailing slash included.
        ASSERT_EQ(current_wd, c.from);
        activate_menu_item("dir_upone");
        EXPECT_EQ(main_title(), "quorvel: " + c.to);
        EXPECT_EQ(field_text(), c.to);
    }
    // Twice from two levels down reaches the root.
    show_dir("/tmp/");
    activate_menu_item("dir_upone");
    // /tmp/ goes to /tmp, then to /.
    activate_menu_item("dir_upone");
    EXPECT_EQ(current_wd, "/");
    EXPECT_FALSE(XtIsSensitive(dir_upone)) << "Up is not offered at the root";
}

TEST(Up, AParentThatCannotBeOpenedRedrawsTheOldList) {
    TempDir d;
    mkdir((d / "a").c_str(), 0755);
    write_file(d / "a/kept", "");
    show_dir(d / "a");
    // The parent goes away behind the program's back: the directory list stays.
    std::string moved = d.path() + "-moved";
    // Renaming d away leaves the parent path of the shown directory pointing at nothing.
    ASSERT_EQ(rename(d.path().c_str(), moved.c_str()), 0);
    std::string shown = current_wd;
    activate_menu_item("dir_upone");
    // Put back right after the action and before the checks, so the tree is again where TempDir
    // made it.
    rename(moved.c_str(), d.path().c_str());
    // Up leaves the current directory and its list as they were, without a warning.
    EXPECT_EQ(current_wd, shown);
    EXPECT_NE(icon_named("kept"), nullptr);
    EXPECT_TRUE(warnings().empty());
}
