// File/Run, Delete, Copy and Move through their menu items and dialogs, against temporary
// directories and the real cp, mv and rm.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "commands/filecmd.h"
#include "commands/filerules.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "tests/support/test_support.h"

#include <X11/IntrinsicP.h>
#include <Xm/MessageB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Passed as the second argument of every AsUser in this file, and as the first where a case wants
// an unprivileged user; no fixture is made with this owner, so only the permission bits for others
// let it read, write or run anything.
constexpr uid_t stranger = 4242; // a user id that owns nothing in the fixtures

// A script that leaves "<its own argv[0]>.ran" behind, so a test sees it ran and under
// which path it was started.
const char* marker_script = "#!/bin/sh\n: > \"$0.ran\"\n";

// ---- Run

Widget only_prompt() {
    // Null unless exactly one Run prompt is up, so a prompt left open by an earlier case makes the
    // caller's ASSERT fail instead of handing back the wrong box.
    std::vector<Widget> shells = popups("rundialog_sh_popup");
    return shells.size() == 1 ? named(shells[0], "rundialog_sh") : nullptr;
}

// Opens the prompt from the menu with no icon selected, types `text` and presses Return.
void run_typed(const std::string& text) {
    // An empty name leaves no icon selected; only then does Run open a prompt. With a selection it
    // checks the item at once and asks nothing.
    select_icon("");
    activate_menu_item("file_run");
    Widget box = only_prompt();
    ASSERT_NE(box, nullptr);
    // The text child of the selection box is the field Return is pressed in; the OK button is
    // never clicked on this route.
    Widget field = XmSelectionBoxGetChild(box, XmDIALOG_TEXT);
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
    press_return_in(field);
}

// ---- Delete

std::vector<Widget> delete_questions() {
    // Every open Delete question, so a test can count how many stand and answer a particular one.
    return dialog_boxes("delete_dialog1");
}

// Clicks one child button of a message box, chosen by a constant such as XmDIALOG_OK_BUTTON or
// XmDIALOG_CANCEL_BUTTON.
void press(Widget box, unsigned char which) {
    click(XmMessageBoxGetChild(box, which));
}

// ---- Copy and Move

Widget only_cm_shell() {
    // Null unless exactly one Copy/Move shell is up, for the same reason as the Run prompt lookup
    // above.
    std::vector<Widget> shells = popups("cm_shell");
    return shells.size() == 1 ? shells[0] : nullptr;
}

// Children of the dialog sit under its form, so "source_tf" is looked up as "cm_form.source_tf".
Widget cm_widget(Widget shell, const char* name) {
    return named(shell, std::string("cm_form.") + name);
}

// Sets both fields directly, replacing whatever the dialog filled in from a selected icon.
void fill_cm(Widget shell, const std::string& source, const std::string& dest) {
    XmTextFieldSetString(cm_widget(shell, "source_tf"), const_cast<char*>(source.c_str()));
    XmTextFieldSetString(cm_widget(shell, "dest_tf"), const_cast<char*>(dest.c_str()));
}

// Opens Copy (1) or Move (0) with no icon selected, fills both fields and presses OK.
void copy_move(int operation, const std::string& source, const std::string& dest) {
    // With no icon selected the source field opens empty, so the value written by fill_cm is the
    // only one in it.
    select_icon("");
    // Any value other than cm_copy opens Move.
    activate_menu_item(operation == cm_copy ? "file_copy" : "file_move");
    Widget shell = only_cm_shell();
    ASSERT_NE(shell, nullptr);
    fill_cm(shell, source, dest);
    // The tests check the disk and the icons right after this helper returns, so whatever OK
    // starts has finished by the time the click returns.
    click(cm_widget(shell, "cm_ok"));
}

} // namespace

// ===================================================================== Run

TEST(RunCommand, SelectedItemChecksInOrder) {
    // Each item below is made to stop at a different check; the table lists what a selected item
    // gives under which user.
    TempDir d;
    mkdir((d / "dir").c_str(), 0777);
    write_file(d / "plain", "x", 0644);
    write_file(d / "private prog", marker_script, 0700);
    write_file(d / "prog", marker_script, 0755);
    write_file(d / "noexec", marker_script, 0644);
    // A relative link beside its target, so it resolves inside the same directory.
    symlink("prog", (d / "to prog").c_str());
    // A link whose target does not exist: the refusal for it comes before any check of kind or
    // permission.
    symlink("missing", (d / "dangling").c_str());
    show_dir(d.path());

    // One case per selected item and user. A warning of 0 means the item was started and its
    // marker is awaited; a reason adds the system's words after the path.
    const struct {
        const char* name;
        uid_t uid;
        int warning;        // 0: started
        const char* marker; // the mark a start leaves
        const char* reason; // the detail of a start the system refused
    } cases[] = {
        {"dir", 0, 7, nullptr, nullptr},
        {"dir", stranger, 7, nullptr, nullptr},
        {".", 0, 7, nullptr, nullptr},
        {"..", 0, 7, nullptr, nullptr},
        {"plain", stranger, 7, nullptr, nullptr},
        {"private prog", stranger, 3, nullptr, nullptr},
        {"dangling", 0, 14, nullptr, nullptr},
        {"prog", stranger, 0, "prog.ran", nullptr},
        // judged by its target, started by its own path
        {"to prog", stranger, 0, "to prog.ran", nullptr},
        // User id 0 passes the checks for a file without execute bits; the system then
        // refuses the exec itself, and that is told too.
        {"noexec", 0, 3, nullptr, "Permission denied"},
    };
    // The AsUser object lives for one iteration, so each case runs under its own user and the next
    // case starts from its own.
    for (const auto& c : cases) {
        AsUser as(c.uid, stranger);
        select_icon(c.name);
        activate_menu_item("file_run");
        // Refusals carry only the numbered message, except a refused exec, which adds the path and
        // the system's reason: for "noexec" that is the message, then d/noexec, then "cannot be
        // started: Permission denied".
        if (c.warning) {
            std::string expected = nocando_message(c.warning);
            if (c.reason) expected += "\n" + d / c.name + "\ncannot be started: " + c.reason;
            EXPECT_EQ(warnings(), std::vector<std::string>{expected}) << c.name;
        } else {
            EXPECT_TRUE(warnings().empty()) << c.name;
            if (c.marker) {
                // The script runs on its own, so its marker may appear only later; it is waited
                // for, with 30 as the bound, rather than checked at once.
                EXPECT_TRUE(appears_within(d / c.marker, 30)) << c.name;
            }
        }
        // A selected item is checked and started directly; no prompt is ever opened for it,
        // refused or not.
        EXPECT_TRUE(popups("rundialog_sh_popup").empty()) << "a selected item asks nothing";
        close_warnings();
    }
    // No marker for either item proves that neither was started behind the warning shown for it.
    EXPECT_FALSE(path_exists(d / "private prog.ran"));
    EXPECT_FALSE(path_exists(d / "plain.ran"));
}

// With nothing selected the menu item opens the prompt, whose texts and buttons are checked here.
TEST(RunCommand, PromptLooksAndCloses) {
    select_icon("");
    activate_menu_item("file_run");
    Widget box = only_prompt();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shell_title(XtParent(box)), "Run which file?");
    EXPECT_EQ(xmstring_resource(box, XmNselectionLabelString), "Name of program to run:");
    EXPECT_EQ(text_value(XmSelectionBoxGetChild(box, XmDIALOG_TEXT)), "");
    // The selection box's Apply button is left unmanaged, so only OK, Cancel and Help show.
    EXPECT_FALSE(XtIsManaged(XmSelectionBoxGetChild(box, XmDIALOG_APPLY_BUTTON)));
    // The main window still takes button presses while the prompt is up, which is what modeless
    // means here.
    EXPECT_TRUE(main_window_takes_buttons()) << "the prompt is modeless";

    // A second prompt may stand beside the first; Cancel closes only its own.
    activate_menu_item("file_run");
    // Opening Run again adds a second prompt instead of reusing the first.
    ASSERT_EQ(popups("rundialog_sh_popup").size(), 2u);
    // Cancel in the first box must leave the second standing.
    click(XmSelectionBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    EXPECT_EQ(popups("rundialog_sh_popup").size(), 1u);

    // An empty prompt tests and starts nothing, and goes.
    Widget second = named(popups("rundialog_sh_popup")[0], "rundialog_sh");
    // Return with the field empty closes the prompt and gives no warning.
    press_return_in(XmSelectionBoxGetChild(second, XmDIALOG_TEXT));
    EXPECT_TRUE(popups("rundialog_sh_popup").empty());
    EXPECT_TRUE(warnings().empty());
}

// The same checks as for a selected item, but for typed paths; the prompt must be gone after each,
// whether the path was refused or started.
TEST(RunCommand, TypedPathChecksInOrderAndPromptGoesEveryTime) {
    TempDir d;
    mkdir((d / "open dir").c_str(), 0755);
    mkdir((d / "closed dir").c_str(), 0700);
    write_file(d / "plain", "x", 0644);
    write_file(d / "private prog", marker_script, 0700);
    write_file(d / "prog", marker_script, 0755);

    // A warning of 0 means started, with the marker file to wait for; an empty marker is never
    // read.
    const struct {
        std::string typed;
        uid_t uid;
        int warning;
        std::string marker;
    } cases[] = {
        {d / "open dir", stranger, 7, ""},
        {d / "closed dir", stranger, 3, ""}, // not searchable: 3 comes before the kind
        {d / "plain", stranger, 3, ""},      // typed files that may not run always give 3
        {d / "private prog", stranger, 3, ""},
        {d / "open dir", 0, 7, ""},
        {d / "missing", 0, 14, ""},
        {d / "plain/x", 0, 14, ""},
        {d / "prog", stranger, 0, d / "prog.ran"},
    };
    // Each case opens a fresh prompt through run_typed under its own user.
    for (const auto& c : cases) {
        AsUser as(c.uid, stranger);
        run_typed(c.typed);
        // The prompt goes before any warning is judged, in every case.
        EXPECT_TRUE(popups("rundialog_sh_popup").empty()) << c.typed;
        if (c.warning) {
            EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(c.warning)}) << c.typed;
        } else {
            EXPECT_TRUE(warnings().empty()) << c.typed;
            // The marker's name carries the script's own path, so it also shows the path it was
            // started by.
            EXPECT_TRUE(appears_within(c.marker, 30)) << c.typed;
        }
        close_warnings();
    }
}

// A relative typed path is resolved against the process's working directory, never against the
// directory shown in the icon area.
TEST(RunCommand, TypedRelativePathFollowsTheWorkingDirectoryNotTheOneShown) {
    TempDir work, shown;
    mkdir((work / "bin").c_str(), 0755);
    write_file(work / "bin/tool", marker_script, 0755);
    mkdir((shown / "bin").c_str(), 0755);
    write_file(shown / "bin/only here", marker_script, 0755);
    // The working directory stays "work" for the rest of the test.
    InDirectory in(work.path());
    // The shown directory has its own "bin", holding a name that "work/bin" lacks.
    show_dir(shown.path());

    // Found under work/bin and started as typed; the marker lands beside that script.
    run_typed("bin/tool");
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(appears_within(work / "bin/tool.ran", 30)) << "started as typed, relative";

    // Exists only under the shown directory, so from the working directory it names nothing and
    // gives warning 14.
    run_typed("bin/only here");
    EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(14)});
    EXPECT_FALSE(path_exists(shown / "bin/only here.ran"));
}

// A bare name is searched in each PATH entry in order; the first entry that holds the name
// decides, whether or not it may run.
TEST(RunCommand, BareNameIsLookedUpInPath) {
    TempDir work, first, second;
    // "notmine" is found first without execute bits and second with them; "quorvel-probe" may run
    // in both.
    write_file(first / "notmine", "x", 0644);
    write_file(second / "notmine", marker_script, 0755);
    write_file(second / "quorvel-probe", marker_script, 0755);
    write_file(first / "quorvel-probe", marker_script, 0755);
    write_file(work / "local", marker_script, 0755);
    InDirectory in(work.path());
    // The last argument 1 replaces any PATH already set, so only these two directories are
    // searched.
    setenv("PATH", (first.path() + ":" + second.path()).c_str(), 1);

    // Both entries hold an executable probe; only the first may start.
    run_typed("quorvel-probe");
    EXPECT_TRUE(warnings().empty());
    // The marker's name comes from $0, so a marker in "first" shows the script was started by its
    // full path.
    EXPECT_TRUE(appears_within(first / "quorvel-probe.ran", 30)) << "the first match, by full path";
    EXPECT_FALSE(path_exists(second / "quorvel-probe.ran"));

    // The first match is the one checked, even when a later one could run.
    {
        // As the stranger the first "notmine", mode 0644, may not run; warning 3 follows even
        // though the second could.
        AsUser as(stranger, stranger);
        run_typed("notmine");
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(3)});
        close_warnings();
    }
    EXPECT_FALSE(path_exists(second / "notmine.ran"));

    // A name in the working directory needs no lookup.
    run_typed("local");
    EXPECT_TRUE(appears_within(work / "local.ran", 30));

    // A name found in no PATH entry gives warning 14, and the prompt still closes.
    run_typed("no-such-program-anywhere");
    EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(14)});
    EXPECT_TRUE(popups("rundialog_sh_popup").empty());
}

// ===================================================================== Delete

TEST(DeleteCommand, QuestionsTextsAndOkRemovesTheWholeTree) {
    // A file with a blank in its name and a directory whose name begins with "-", filled with
    // awkward names.
    TempDir d;
    write_file(d / "one file", "x");
    mkdir((d / "-tree").c_str(), 0755);
    // make_awkward_tree fills the tree, so the whole of it must go through rm, not just an empty
    // directory.
    make_awkward_tree(d / "-tree");
    show_dir(d.path());

    select_icon("one file");
    activate_menu_item("file_delete");
    std::vector<Widget> q = delete_questions();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(shell_title(XtParent(q[0])), "Delete this file?");
    // The question names the item by its full path, built from the shown directory and the icon's
    // name.
    EXPECT_EQ(message_text(q[0]), "Really delete " + d / "one file" + "?");
    EXPECT_TRUE(main_window_takes_buttons()) << "the question is modeless";
    // OK removes the file and redraws the icon area.
    press(q[0], XmDIALOG_OK_BUTTON);
    EXPECT_FALSE(path_exists(d / "one file"));
    // The icon is gone too, so OK reloaded the shown directory.
    EXPECT_FALSE(has_icon("one file")) << "redrawn";
    EXPECT_TRUE(delete_questions().empty());

    select_icon("-tree");
    activate_menu_item("file_delete");
    q = delete_questions();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(shell_title(XtParent(q[0])), "Delete this file?");
    // A directory gets its own wording, across two lines, warning that everything below it goes as
    // well.
    EXPECT_EQ(message_text(q[0]),
              "Really delete directory " + d / "-tree" + "\nand all its subdirectories?");
    // The path starts with "-", yet the directory and all its awkward contents are removed.
    press(q[0], XmDIALOG_OK_BUTTON);
    EXPECT_FALSE(path_exists(d / "-tree"));
    EXPECT_FALSE(has_icon("-tree"));
    EXPECT_TRUE(delete_questions().empty());
    EXPECT_TRUE(warnings().empty());
}

// Cancel and a window-manager close end the question the same way: nothing removed, nothing
// reloaded.
TEST(DeleteCommand, CancelAndWindowManagerCloseRemoveNothing) {
    TempDir d;
    mkdir((d / "keep").c_str(), 0755);
    write_file(d / "keep/inside", "x");
    show_dir(d.path());
    for (bool by_window_manager : {false, true}) {
        select_icon("keep");
        activate_menu_item("file_delete");
        std::vector<Widget> q = delete_questions();
        ASSERT_EQ(q.size(), 1u);
        // A file that appears now shows only if something reloads.
        write_file(d / "newcomer", "x");
        // The first pass presses Cancel; the second closes the shell through the window manager.
        if (by_window_manager)
            close_by_window_manager(XtParent(q[0]));
        else
            press(q[0], XmDIALOG_CANCEL_BUTTON);
        EXPECT_TRUE(delete_questions().empty()) << (by_window_manager ? "WM close" : "Cancel");
        EXPECT_TRUE(path_exists(d / "keep/inside"));
        // "newcomer" was written after the question opened, so its icon shows only if the ending
        // reloaded.
        EXPECT_FALSE(has_icon("newcomer"));
        // Removed so the next pass writes it afresh.
        unlink((d / "newcomer").c_str());
    }
}

// Each refusal here warns at once; no question is opened.
TEST(DeleteCommand, RefusalsAskNothing) {
    TempDir d;
    // Everyone may write the directory, so the refusal below can come only from the item's own
    // bits.
    chmod(d.path().c_str(), 0777);
    write_file(d / "theirs", "x", 0644);
    symlink("missing", (d / "dangling").c_str());
    show_dir(d.path());
    {
        // The item's own write bit counts, not its directory's.
        AsUser as(stranger, stranger);
        // "theirs" is mode 0644, owned by the test's user, so the stranger may not write it and
        // gets warning 4.
        select_icon("theirs");
        activate_menu_item("file_delete");
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(4)});
        close_warnings();
    }
    // A dangling link gives warning 14, and no question opens.
    select_icon("dangling");
    activate_menu_item("file_delete");
    EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(14)});
    EXPECT_TRUE(delete_questions().empty());
    EXPECT_TRUE(path_exists(d / "theirs"));

    // Without a selection the menu item does nothing at all.
    close_warnings();
    // With no icon selected, Delete opens nothing and warns of nothing.
    select_icon("");
    activate_menu_item("file_delete");
    EXPECT_TRUE(delete_questions().empty());
    EXPECT_TRUE(warnings().empty());
}

// Each question keeps the path it asked about, even after the icon area has moved to another
// directory.
TEST(DeleteCommand, TwoQuestionsEachDeleteTheirOwnItem) {
    TempDir d, elsewhere;
    write_file(d / "first", "1");
    mkdir((d / "second").c_str(), 0755);
    write_file(elsewhere / "shown later", "x");
    show_dir(d.path());
    select_icon("first");
    activate_menu_item("file_delete");
    select_icon("second");
    activate_menu_item("file_delete");
    std::vector<Widget> q = delete_questions();
    ASSERT_EQ(q.size(), 2u);
    // Questions are listed in the order they were opened: the first is about "first".
    EXPECT_EQ(message_text(q[0]), "Really delete " + d / "first" + "?");

    // The user browses on before answering: the question keeps its own path, and the
    // directory shown now is the one redrawn.
    show_dir(elsewhere.path());
    // Written after the switch to "elsewhere", so it shows only if OK reloads the directory shown
    // now.
    write_file(elsewhere / "new here", "x");
    // The second question removes "second" and leaves "first" alone.
    press(q[1], XmDIALOG_OK_BUTTON);
    EXPECT_FALSE(path_exists(d / "second"));
    EXPECT_TRUE(path_exists(d / "first"));
    EXPECT_TRUE(has_icon("new here"));
    // The first question still stands after the second has gone.
    ASSERT_EQ(delete_questions().size(), 1u);
    // Answered after the move to "elsewhere", it still removes d/first.
    press(q[0], XmDIALOG_OK_BUTTON);
    EXPECT_FALSE(path_exists(d / "first"));
    EXPECT_TRUE(path_exists(elsewhere / "shown later"));
    EXPECT_TRUE(delete_questions().empty());
}

// ===================================================================== Copy and Move

TEST(CopyMoveDialog, TitlesLabelsLayoutAndSourceField) {
    // Copy and Move share one dialog; the title and first label come from the menu item used.
    const struct {
        const char* item;
        const char* title;
        const char* label;
    } modes[] = {{"file_copy", "Copy", "Copy this file:"},
                 {"file_move", "Move", "Move this file:"}};
    for (const auto& m : modes) {
        for (bool with_selection : {true, false}) {
            // "zeta.txt" is in the fixture's home directory; a selected icon fills the source with
            // its full path.
            select_icon(with_selection ? "zeta.txt" : "");
            activate_menu_item(m.item);
            Widget shell = only_cm_shell();
            ASSERT_NE(shell, nullptr) << m.item;
            EXPECT_EQ(shell_title(shell), m.title);
            EXPECT_EQ(label_text(cm_widget(shell, "cm_label")), m.label);
            EXPECT_EQ(label_text(cm_widget(shell, "cm_labl2")), "to:");
            EXPECT_EQ(text_value(cm_widget(shell, "source_tf")),
                      with_selection ? fixture_home() + "/zeta.txt" : "");
            EXPECT_EQ(text_value(cm_widget(shell, "dest_tf")), "");

            Dimension shell_width = 0;
            // The shell is 300 pixels wide; the button row is checked against that.
            XtVaGetValues(shell, XmNwidth, &shell_width, nullptr);
            EXPECT_EQ(shell_width, 300);
            Position x[3], y[3];
            Dimension w[3];
            const char* buttons[3] = {"cm_ok", "cm_cancel", "cm_help"};
            const char* labels[3] = {"OK", "Cancel", "Help"};
            // Each button carries its label and is at least 100 pixels wide.
            for (int i = 0; i < 3; ++i) {
                Widget b = cm_widget(shell, buttons[i]);
                ASSERT_NE(b, nullptr) << buttons[i];
                EXPECT_EQ(label_text(b), labels[i]);
                XtVaGetValues(b, XmNx, &x[i], XmNy, &y[i], XmNwidth, &w[i], nullptr);
                EXPECT_GE(w[i], 100) << buttons[i];
            }
            // The row starts at the left edge and each button begins where the last one ends:
            // widths of 100 each give x = 0, 100 and 200, and the last ends at 300, the shell's
            // width.
            EXPECT_EQ(x[0], 0);
            EXPECT_EQ(x[1], x[0] + w[0]);
            EXPECT_EQ(x[2], x[1] + w[1]);
            EXPECT_EQ(x[2] + w[2], shell_width) << "the row fills the width";
            // All three buttons share one y, so they stand in a single row.
            EXPECT_EQ(y[0], y[1]);
            EXPECT_EQ(y[1], y[2]);
            // Cancel closes the shell before the next mode or selection opens it again.
            click(cm_widget(shell, "cm_cancel"));
            EXPECT_TRUE(popups("cm_shell").empty());
        }
    }
}

// The source field is 300 pixels wide: a long path must show its end, the name of what is
// copied or moved, not only the directories it starts with.
TEST(CopyMoveDialog, ALongSourceShowsItsEnd) {
    // Both a file's path and the directory itself (".") are long enough to overflow the field.
    TempDir d;
    // The path made here is checked below to exceed 100 characters.
    std::string deep = deep_directory(d / "deep", 200);
    write_file(deep + "/the-name.txt", "x");
    show_dir(deep);
    for (const char* item : {"file_copy", "file_move"}) {
        for (const std::string& name : {std::string("the-name.txt"), std::string(".")}) {
            SCOPED_TRACE(std::string(item) + " " + name);
            select_icon(name);
            activate_menu_item(item);
            Widget shell = only_cm_shell();
            ASSERT_NE(shell, nullptr);
            // Events are processed first, so the field's scrolling has happened before positions
            // are read.
            pump();
            Widget source = cm_widget(shell, "source_tf");
            std::string value = text_value(source);
            ASSERT_GT(value.size(), 100u);
            Position x = 0, y = 0;
            // The last position, just past the path's final character.
            XmTextPosition last = XmTextFieldGetLastPosition(source);
            // XmTextFieldPosToXY returns True only for a position in view, so the end of the path
            // is visible.
            EXPECT_TRUE(XmTextFieldPosToXY(source, last, &x, &y)) << "the end is shown";
            // The end lies inside the field's width.
            EXPECT_LE(x, static_cast<Position>(width_of(source)));
            // Position 0 is either out of view or at a negative x, so the path's start is scrolled
            // away.
            EXPECT_FALSE(XmTextFieldPosToXY(source, 0, &x, &y) && x >= 0)
                << "a path this long cannot show its start as well";
            click(cm_widget(shell, "cm_cancel"));
        }
    }
    // A short one is shown from its start, as before.
    TempDir s;
    // A short path fits, so position 0 stays in view.
    write_file(s / "f", "x");
    show_dir(s.path());
    select_icon("f");
    activate_menu_item("file_copy");
    Widget shell = only_cm_shell();
    ASSERT_NE(shell, nullptr);
    pump();
    Position x = 0, y = 0;
    EXPECT_TRUE(XmTextFieldPosToXY(cm_widget(shell, "source_tf"), 0, &x, &y));
    click(cm_widget(shell, "cm_cancel"));
}

// The Copy/Move dialog holds the pointer grab; ending it by Cancel or by the window manager gives
// the main window back.
TEST(CopyMoveDialog, HoldsTheGrabAndCancelDoesNothingElse) {
    TempDir d;
    write_file(d / "f", "x");
    show_dir(d.path());
    // Before the dialog opens, the main window takes button presses.
    ASSERT_TRUE(main_window_takes_buttons());
    select_icon("f");
    activate_menu_item("file_move");
    Widget shell = only_cm_shell();
    ASSERT_NE(shell, nullptr);
    // check_holds_grab confirms the dialog holds the grab while it stands.
    check_holds_grab(shell);

    // Filled but never confirmed: Cancel must act on none of it.
    fill_cm(shell, "f", "moved");
    // Appears on disk only; an icon for it would mean Cancel reloaded.
    write_file(d / "newcomer", "x");
    click(cm_widget(shell, "cm_cancel"));
    EXPECT_TRUE(popups("cm_shell").empty());
    EXPECT_TRUE(main_window_takes_buttons());
    EXPECT_TRUE(path_exists(d / "f"));
    EXPECT_FALSE(path_exists(d / "moved"));
    EXPECT_FALSE(has_icon("newcomer")) << "Cancel reloads nothing";
    EXPECT_TRUE(warnings().empty());

    // A close by the window manager ends it the same way.
    activate_menu_item("file_copy");
    // A second dialog, this time for Copy, closed through the window manager.
    close_by_window_manager(only_cm_shell());
    EXPECT_TRUE(popups("cm_shell").empty());
    EXPECT_TRUE(main_window_takes_buttons());
}

// Return in either field acts as OK for the mode the dialog was opened in.
TEST(CopyMoveDialog, ReturnInEitherFieldActsAsOkInItsMode) {
    TempDir d;
    mkdir((d / "into").c_str(), 0755);
    show_dir(d.path());
    const struct {
        const char* item;
        const char* field;
        bool moves;
    } cases[] = {
        {"file_copy", "source_tf", false},
        {"file_copy", "dest_tf", false},
        {"file_move", "source_tf", true},
        {"file_move", "dest_tf", true},
    };
    // Each case gets its own source, item0 to item3, so earlier moves cannot affect later ones.
    int n = 0;
    for (const auto& c : cases) {
        std::string name = "item" + std::to_string(n++);
        write_file(d / name, name);
        select_icon("");
        activate_menu_item(c.item);
        Widget shell = only_cm_shell();
        ASSERT_NE(shell, nullptr);
        // Relative names resolve against the shown directory d.
        fill_cm(shell, name, "into");
        press_return_in(cm_widget(shell, c.field));
        EXPECT_TRUE(popups("cm_shell").empty()) << c.item << " " << c.field;
        EXPECT_EQ(read_file(d / ("into/" + name)), name) << c.item << " " << c.field;
        // After a copy the source is still there; after a move it is gone.
        EXPECT_EQ(path_exists(d / name), !c.moves) << c.item << " " << c.field;
        // The shown directory was reloaded after each command, so the source's icon matches the
        // disk.
        EXPECT_EQ(has_icon(name), !c.moves) << "reloaded after " << c.item;
    }
    EXPECT_TRUE(warnings().empty());
}

// Each refused case warns, closes the dialog and reloads nothing; the checks run as the stranger.
TEST(CopyMoveDialog, RefusalsWarnAndReloadNothing) {
    TempDir d;
    // Everyone may write d, so a refusal below does not come from d.
    chmod(d.path().c_str(), 0777);
    write_file(d / "private", "x", 0600);
    write_file(d / "readable", "x", 0644);
    // "closed" keeps mode 0755 and is owned by the test's user, so the stranger may not write in
    // it.
    mkdir((d / "closed").c_str(), 0755);
    mkdir((d / "open").c_str(), 0777);
    // mkdir's mode is cut by the umask; chmod sets 0777 exactly.
    chmod((d / "open").c_str(), 0777);
    show_dir(d.path());
    // Each case is an operation, source, destination and the warning it must give; the second and
    // third move cases name the destination in two forms.
    const struct {
        int operation;
        std::string source, dest;
        int warning;
    } cases[] = {
        {cm_copy, "private", "open", 8},
        {cm_copy, "no such file", "open", 8},
        {cm_move, "private", "closed", 8},
        {cm_copy, "readable", "closed", 9},
        {cm_copy, "readable", "closed/new name", 9},
        {cm_copy, "readable", "no parent/new name", 9},
        {cm_move, "readable", "open", 11},
        {cm_move, "readable", d / "open/renamed", 11},
    };
    for (const auto& c : cases) {
        // Checks run as the stranger, so permission bits decide.
        AsUser as(stranger, stranger);
        // Appears on disk only; its icon would show that something reloaded.
        write_file(d / "newcomer", "x");
        copy_move(c.operation, c.source, c.dest);
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(c.warning)})
            << c.source << " -> " << c.dest;
        EXPECT_TRUE(popups("cm_shell").empty());
        EXPECT_FALSE(has_icon("newcomer")) << "refused, so nothing reloads";
        EXPECT_TRUE(path_exists(d / "readable"));
        // No case leaves a copy of "readable" in "open".
        EXPECT_FALSE(path_exists(d / "open/readable"));
        close_warnings();
        unlink((d / "newcomer").c_str());
    }
    // The checks that pass for another user: a new name in a writable directory.
    AsUser as(stranger, stranger);
    // This time the newcomer must show, since a command that ran reloads.
    write_file(d / "newcomer", "x");
    // A new name in a directory everyone may write passes every check for the stranger.
    copy_move(cm_copy, "readable", "open/new name");
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(read_file(d / "open/new name"), "x");
    EXPECT_TRUE(has_icon("newcomer")) << "a command that ran reloads";
}

TEST(CopyMoveDialog, EmptyFieldsNameTheCurrentDirectory) {
    TempDir d, elsewhere;
    write_file(elsewhere / "far", "far");
    mkdir((d / "shown").c_str(), 0755);
    write_file(d / "shown/inside", "in");
    // The shown directory is d/shown, which the empty fields stand for.
    show_dir(d / "shown");

    // An empty destination is the directory shown.
    copy_move(cm_copy, elsewhere / "far", "");
    // An empty destination puts the copy into the shown directory.
    EXPECT_EQ(read_file(d / "shown/far"), "far");
    EXPECT_TRUE(has_icon("far"));

    // An empty source is the directory shown itself: Move takes it away.
    copy_move(cm_move, "", d / "gone away");
    // An empty source is the shown directory itself; Move takes it away without warning.
    EXPECT_TRUE(warnings().empty());
    EXPECT_FALSE(path_exists(d / "shown"));
    EXPECT_EQ(read_file(d / "gone away/inside"), "in");
    // The moved directory cannot be read again, so current_wd keeps its old path.
    EXPECT_EQ(current_wd, d / "shown") << "the vanished directory could not be reloaded";
}

// Names beginning with "-" or holding blanks and "*" must reach cp and mv as whole paths.
TEST(CopyMoveDialog, AwkwardPathsReachTheToolWhole) {
    TempDir work;
    mkdir((work / "-odd dir").c_str(), 0755);
    mkdir((work / "-odd dir/-r target").c_str(), 0755);
    write_file(work / "-odd dir/-f one", "one");
    write_file(work / "-odd dir/-two words", "two");
    // The working directory is "work", so the relative current directory "-odd dir" resolves
    // inside it.
    InDirectory in(work.path());
    // A relative current directory that begins with "-": every path handed on does too.
    show_dir("-odd dir");
    // current_wd holds the relative path as given.
    ASSERT_EQ(current_wd, "-odd dir");

    // Both names begin with "-" and hold a blank, so each must reach cp as one path and not as
    // options.
    copy_move(cm_copy, "-f one", "-r target");
    EXPECT_EQ(read_file(work / "-odd dir/-r target/-f one"), "one");
    // "*" is taken literally: the file is named "-renamed *" and no other name is matched.
    copy_move(cm_move, "-two words", "-r target/-renamed *");
    EXPECT_EQ(read_file(work / "-odd dir/-r target/-renamed *"), "two");
    EXPECT_FALSE(path_exists(work / "-odd dir/-two words"));
    EXPECT_TRUE(warnings().empty());
    // After each command the shown directory is reloaded; the icons follow the disk.
    EXPECT_TRUE(has_icon("-f one"));
    EXPECT_FALSE(has_icon("-two words"));
}

// A refusal by cp itself is still told, and the shown directory is still reloaded.
TEST(CopyMoveDialog, CopyOfADirectoryIsRefusedByTheToolWarnsAndStillReloads) {
    TempDir d;
    mkdir((d / "dir").c_str(), 0755);
    mkdir((d / "into").c_str(), 0755);
    show_dir(d.path());
    write_file(d / "newcomer", "x");
    // cp is run on a directory, which it refuses without options.
    copy_move(cm_copy, "dir", "into");
    EXPECT_FALSE(path_exists(d / "into/dir")) << "cp without options copies no directory";
    EXPECT_TRUE(has_icon("newcomer"));
    // cp's refusal is told, in its own words below the command and its status.
    std::vector<std::string> shown = warnings();
    ASSERT_EQ(shown.size(), 1u);
    // The message starts with the command and its exit status, then cp's own output.
    const std::string prefix = "Operation failed!\ncp ended with status 1:\ncp: ";
    // rfind with position 0 finds the prefix only at the start, so a result of 0 means the message
    // begins with it.
    EXPECT_EQ(shown[0].rfind(prefix, 0), 0u) << shown[0];
    // cp's words name the source directory somewhere after the prefix.
    EXPECT_NE(shown[0].find(d / "dir", prefix.size()), std::string::npos) << shown[0];
    close_warnings();
    // mv moves directories, so the same pair succeeds when moved.
    copy_move(cm_move, "dir", "into");
    EXPECT_TRUE(path_exists(d / "into/dir")) << "mv moves directories";
}

// ===================================================================== Help of each dialog

TEST(FileCommandHelp, EachDialogOpensItsTopicAndStaysOpen) {
    // Each dialog's Help button opens the help window for its topic and leaves the dialog
    // standing; only Copy/Move keeps the grab while it does.
    TempDir d;
    write_file(d / "f", "x");
    show_dir(d.path());
    const struct {
        const char* item;
        const char* selected;
        int topic;
        bool grabs;
    } dialogs[] = {
        {"file_run", "", 101, false},
        {"file_copy", "f", 102, true},
        {"file_move", "", 102, true},
        {"file_delete", "f", 104, false},
    };
    for (const auto& c : dialogs) {
        select_icon(c.selected);
        activate_menu_item(c.item);
        Widget help_button = nullptr, dialog = nullptr;
        // The dialog is found by trying the Copy/Move shell, then the Run prompt, then a Delete
        // question; each lookup returns an empty result unless its own dialog is the one open.
        if (Widget cm = only_cm_shell()) {
            dialog = cm;
            help_button = cm_widget(cm, "cm_help");
        } else if (Widget prompt = only_prompt()) {
            dialog = XtParent(prompt);
            help_button = XmSelectionBoxGetChild(prompt, XmDIALOG_HELP_BUTTON);
        } else if (!delete_questions().empty()) {
            dialog = XtParent(delete_questions()[0]);
            help_button = XmMessageBoxGetChild(delete_questions()[0], XmDIALOG_HELP_BUTTON);
        }
        ASSERT_NE(help_button, nullptr) << c.item;
        click(help_button);
        // Exactly one help window is open per row, since the last row's window was destroyed.
        ASSERT_EQ(help_windows().size(), 1u) << c.item;
        Widget help = help_windows()[0];
        // The text in the help window is compared with the text of the topic number.
        EXPECT_EQ(text_value(named(help, "*ghelp")), topic_window_text(c.topic)) << c.item;
        // Copy/Move keeps the grab, the others leave the main window free.
        EXPECT_EQ(main_window_takes_buttons(), !c.grabs) << c.item;
        // Help must leave the dialog itself standing.
        ASSERT_FALSE(dialog->core.being_destroyed) << c.item << ": Help leaves the dialog open";
        // Both are destroyed by hand, since Help leaves the dialog up, so the next row finds only
        // its own dialog and help window.
        XtDestroyWidget(dialog);
        XtDestroyWidget(help);
        pump();
    }
    // No row pressed OK, so "f" is still there after the Delete row.
    EXPECT_TRUE(path_exists(d / "f"));
}

// ===================================================================== What OK acts on

namespace {

// The delete question about d/parent/victim, open: the directory shown, the icon selected
// and Delete chosen.
Widget ask_to_delete_victim(const TempDir& d) {
    // The question is asked with d/parent shown, so it names d/parent/victim.
    show_dir(d / "parent");
    select_icon("victim");
    activate_menu_item("file_delete");
    std::vector<Widget> q = delete_questions();
    // Null unless exactly one question is open.
    return q.size() == 1 ? q[0] : nullptr;
}

// Removes d/parent/victim and makes new files in its place until one gets the inode number
// it had (as ext4 hands out a freed number again), or `bound` files were made; the last one
// made is left as "victim". True when a number matched.
bool replace_with_same_inode(const TempDir& d, ino_t inode, int bound) {
    // The path that was asked about.
    std::string victim = d / "parent/victim";
    // Unlinking frees the inode number unless something still holds it open.
    unlink(victim.c_str());
    for (int i = 0; i < bound; ++i) {
        write_file(victim, "newcomer");
        struct stat st {};
        // lstat does not follow a link, so the number compared is that of the new entry itself.
        if (lstat(victim.c_str(), &st) == 0 && st.st_ino == inode) return true;
        // With a bound of 20, files are renamed to decoy-0 through decoy-18, and the twentieth
        // stays as "victim".
        if (i + 1 < bound)
            // Kept under another name, so the next file cannot get that number again.
            rename(victim.c_str(), (d / ("decoy-" + std::to_string(i))).c_str());
    }
    return false;
}

// Counts the open descriptors, or -1 when /proc/self/fd cannot be opened.
int open_descriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int n = 0;
    // Entries starting with "." are "." and ".."; every other entry is a descriptor.
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') ++n;
    closedir(dir);
    // The listing's own descriptor is open while counting: entries 0, 1, 2 and 3, with 3 the
    // listing, give 3.
    return n - 1; // the one of the listing itself
}

} // namespace

// After the question opens, the tree is changed in five ways; OK must remove the item asked about
// or nothing.
TEST(DeleteCommand, OkRemovesOnlyWhatWasAskedAboutWhateverHappensToThePathMeanwhile) {
    // Each row gives a description, a change to the tree and where the asked-about item is
    // afterwards.
    struct row {
        const char* what;
        // Changes the tree under `d` after the question about d/parent/victim opened.
        std::function<void(const TempDir& d)> change;
        // Where the item asked about is afterwards: "" when it must be left alone (and
        // warning 14 shows), else the path (below d) at which it must be gone.
        const char* removed_at;
    };
    // The first three rows leave nothing to remove; the last two put the item under a different
    // path.
    const row rows[] = {
        {"the item replaced by another",
         [](const TempDir& d) {
             // The asked-about file moves to d/kept, and a new file takes its path.
             ASSERT_EQ(rename((d / "parent/victim").c_str(), (d / "kept").c_str()), 0);
             write_file(d / "parent/victim", "newcomer");
         },
         ""},
        {"the item gone",
         [](const TempDir& d) { ASSERT_EQ(unlink((d / "parent/victim").c_str()), 0); }, ""},
        {"a file replaced by a directory",
         [](const TempDir& d) {
             ASSERT_EQ(unlink((d / "parent/victim").c_str()), 0);
             mkdir((d / "parent/victim").c_str(), 0755);
         },
         ""},
        // The item stays where it was asked about: in the directory that held it, now
        // under another name. What the old path leads to is never touched.
        {"the directory exchanged for a link to another tree",
         [](const TempDir& d) {
             // A second tree that also holds "victim", reached by the link "swap".
             mkdir((d / "elsewhere").c_str(), 0755);
             write_file(d / "elsewhere/victim", "another tree");
             ASSERT_EQ(symlink("elsewhere", (d / "swap").c_str()), 0);
             // After the exchange "parent" is the link to "elsewhere" and "swap" is the real
             // directory holding the item.
             ASSERT_EQ(renameat2(AT_FDCWD, (d / "parent").c_str(), AT_FDCWD, (d / "swap").c_str(),
                                 RENAME_EXCHANGE),
                       0)
                 << strerror(errno);
         },
         "swap/victim"},
        {"the directory renamed, and a directory of the same name made",
         [](const TempDir& d) {
             // The item moves with its directory to "moved", and a new "parent" holds a different
             // file of the same name.
             ASSERT_EQ(rename((d / "parent").c_str(), (d / "moved").c_str()), 0);
             mkdir((d / "parent").c_str(), 0755);
             write_file(d / "parent/victim", "another tree");
         },
         "moved/victim"},
    };
    // Each row starts from its own directory d.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir d;
        mkdir((d / "parent").c_str(), 0755);
        write_file(d / "parent/victim", "asked about");
        // The question opens before the change, so it refers to the item as it was.
        Widget q = ask_to_delete_victim(d);
        ASSERT_NE(q, nullptr);
        // The change happens while the question stands.
        r.change(d);
        // Taken after the change, so it is what the tree must look like after OK, minus the
        // removed item.
        std::map<std::string, std::string> expected = tree_snapshot(d.path());
        if (*r.removed_at) {
            // erase returns how many keys it removed; asserting 1 makes a wrong path in the table
            // fail.
            ASSERT_EQ(expected.erase(r.removed_at), 1u);
        }
        // OK acts on what the question refers to.
        press(q, XmDIALOG_OK_BUTTON);
        EXPECT_TRUE(delete_questions().empty());
        // Nothing else in d may change.
        EXPECT_EQ(tree_snapshot(d.path()), expected);
        // A row that removes something gives no warning; the others give 14.
        if (*r.removed_at)
            EXPECT_TRUE(warnings().empty());
        else
            EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(14)});
        close_warnings();
    }
}

// Each try of the two race tests asks, changes the tree as another program could while
// the question stands, and answers OK.
constexpr int race_tries = 50;

// Each try frees the asked-about inode number while the question stands and tries to get it back
// for a new file.
TEST(DeleteCommand, AReplacementWithTheFreedInodeNumberIsNeverRemoved) {
    // The number of tries is shared by both race tests.
    const int tries = race_tries;
    int inode_matches = 0;
    for (int i = 0; i < tries; ++i) {
        SCOPED_TRACE("try " + std::to_string(i));
        TempDir d;
        mkdir((d / "parent").c_str(), 0755);
        write_file(d / "parent/victim", "asked about");
        // The inode number of the asked-about file, taken before the question opens.
        struct stat asked {};
        ASSERT_EQ(lstat((d / "parent/victim").c_str(), &asked), 0);
        Widget q = ask_to_delete_victim(d);
        ASSERT_NE(q, nullptr);
        // Up to 20 new files are made looking for that number.
        if (replace_with_same_inode(d, asked.st_ino, 20)) ++inode_matches;
        // Taken after the replacement, so OK must leave exactly this.
        const std::map<std::string, std::string> before = tree_snapshot(d.path());
        press(q, XmDIALOG_OK_BUTTON);
        // Whatever number the new file got, it is not removed.
        EXPECT_EQ(tree_snapshot(d.path()), before) << "a new file is never the one asked about";
        // The asked-about item is gone, so warning 14 shows.
        EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(14)});
        close_warnings();
    }
    // Held open by the question, the item's inode cannot be handed to a new file.
    EXPECT_EQ(inode_matches, 0);
}

// The item's directory is exchanged for a link to another tree while the question stands; rm must
// not follow the link.
TEST(DeleteCommand, ADirectoryExchangedForALinkLeadsRmNowhereElse) {
    const int tries = race_tries;
    for (int i = 0; i < tries; ++i) {
        SCOPED_TRACE("exchange " + std::to_string(i));
        TempDir d;
        mkdir((d / "parent").c_str(), 0755);
        write_file(d / "parent/victim", "asked about");
        mkdir((d / "elsewhere").c_str(), 0755);
        write_file(d / "elsewhere/victim", "another tree");
        write_file(d / "elsewhere/other", "another tree");
        // "swap" is a relative link to "elsewhere".
        ASSERT_EQ(symlink("elsewhere", (d / "swap").c_str()), 0);
        Widget q = ask_to_delete_victim(d);
        ASSERT_NE(q, nullptr);
        // After the exchange "parent" leads to "elsewhere", and "swap" is the real directory
        // holding the item.
        ASSERT_EQ(renameat2(AT_FDCWD, (d / "parent").c_str(), AT_FDCWD, (d / "swap").c_str(),
                            RENAME_EXCHANGE),
                  0);
        press(q, XmDIALOG_OK_BUTTON);
        // The asked-about item is removed from the directory that held it.
        EXPECT_FALSE(path_exists(d / "swap/victim")) << "the item asked about is removed";
        // Both files of the other tree stay.
        EXPECT_EQ(read_file(d / "elsewhere/victim"), "another tree");
        EXPECT_EQ(read_file(d / "elsewhere/other"), "another tree");
        EXPECT_TRUE(warnings().empty());
    }
}

// While a question stands it holds two more descriptors than before; however it ends, they are
// closed.
TEST(DeleteCommand, TheQuestionHoldsTwoDescriptorsUntilItGoesHoweverItEnds) {
    TempDir d;
    mkdir((d / "real").c_str(), 0755);
    // A relative link to "real", so the shown directory is entered through the link.
    symlink("real", (d / "linked").c_str());
    // Counted once before any question, and compared with after each ending.
    int before = open_descriptors();
    // The three ways a question ends, one per pass.
    enum { ok, cancel, window_manager };
    for (int how : {ok, cancel, window_manager}) {
        SCOPED_TRACE(how);
        write_file(d / "real/victim", "x");
        // Entered through a link, as a double-click on a link to a folder does: the item's
        // directory is the one the link led to.
        show_dir(d / "linked");
        // A fresh victim is written each pass, since OK removes it.
        select_icon("victim");
        activate_menu_item("file_delete");
        std::vector<Widget> q = delete_questions();
        ASSERT_EQ(q.size(), 1u);
        // Exactly two more descriptors are open while the question stands.
        EXPECT_EQ(open_descriptors(), before + 2);
        if (how == ok)
            press(q[0], XmDIALOG_OK_BUTTON);
        else if (how == cancel)
            press(q[0], XmDIALOG_CANCEL_BUTTON);
        else
            close_by_window_manager(XtParent(q[0]));
        EXPECT_TRUE(delete_questions().empty());
        // Back to the starting count, whether OK, Cancel or the window manager ended it.
        EXPECT_EQ(open_descriptors(), before);
        // Only OK removes the file; the other endings leave it.
        EXPECT_EQ(path_exists(d / "real/victim"), how != ok);
        EXPECT_TRUE(warnings().empty());
    }
}

// cp would wait on a fifo for ever, and the window with it; mv would put a file in the place
// of a device node, as it did with the system's /dev/null.
TEST(CopyMoveDialog, CopyAndMoveOntoAFifoDeviceOrSocketAreRefusedWithTheKindNamed) {
    // Copy and Move onto a fifo, socket or character device are refused with warning 9, and the
    // warning names the kind.
    TempDir d;
    write_file(d / "src", "s");
    mkfifo((d / "fifo").c_str(), 0666);
    // A socket made at d/sock, and one more below "into-sock".
    ASSERT_TRUE(make_socket(d / "sock"));
    mkdir((d / "into").c_str(), 0755);
    // A fifo at into/src, so copying "src" into "into" would land on it.
    mkfifo((d / "into/src").c_str(), 0666);
    mkdir((d / "into-sock").c_str(), 0755);
    ASSERT_TRUE(make_socket(d / "into-sock/src"));
    // Only a root run makes its own character device; else that row is left out.
    bool own_device =
        geteuid() == 0 && mknod((d / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    show_dir(d.path());
    struct row {
        std::string dest;
        std::string named; // the item the warning names
        const char* kind;
    };
    // Each row gives a destination, the path the warning names and the kind it tells.
    std::vector<row> rows = {
        {"fifo", d / "fifo", "a fifo"},
        {"into", d / "into/src", "a fifo"},
        {"sock", d / "sock", "a socket"},
        {"into-sock", d / "into-sock/src", "a socket"},
        {"/dev/null", "/dev/null", "a character device"},
    };
    if (own_device) rows.push_back({"device", d / "device", "a character device"});
    // The state of /dev/null before, for comparison after every case.
    struct stat null_before {};
    ASSERT_EQ(stat("/dev/null", &null_before), 0);
    const std::map<std::string, std::string> before = tree_snapshot(d.path());
    // A blocked cp would stop the test; SIGALRM ends the process after 30 seconds instead of
    // waiting for ever.
    alarm(30);
    // Every destination is tried with both Copy and Move.
    for (int operation : {cm_copy, cm_move}) {
        for (const row& r : rows) {
            SCOPED_TRACE(r.dest + (operation == cm_copy ? " (copy)" : " (move)"));
            write_file(d / "newcomer", "x");
            auto start = std::chrono::steady_clock::now();
            copy_move(operation, "src", r.dest);
            // Each refusal comes in well under 10 seconds.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            // The message names the item and its kind: for "fifo", the text of warning 9, then
            // d/fifo followed by " is a fifo."
            EXPECT_EQ(warnings(), std::vector<std::string>{std::string(nocando_message(9)) + "\n" +
                                                           r.named + " is " + r.kind + "."});
            EXPECT_FALSE(has_icon("newcomer")) << "refused, so nothing reloads";
            close_warnings();
            unlink((d / "newcomer").c_str());
            // Nothing on disk changed.
            EXPECT_EQ(tree_snapshot(d.path()), before) << "nothing changed";
        }
    }
    // alarm(0) cancels the pending alarm.
    alarm(0);
    struct stat null_after {};
    ASSERT_EQ(stat("/dev/null", &null_after), 0);
    // /dev/null is still a character device with the same inode.
    EXPECT_TRUE(S_ISCHR(null_after.st_mode));
    EXPECT_EQ(null_after.st_ino, null_before.st_ino);
}

// Copy and Move never replace what is there: a file copied or moved onto is lost for good.
TEST(CopyMoveDialog, CopyAndMoveOntoAnExistingItemChangeNothingAndWarn16) {
    // Copy and Move onto an existing item, of any kind, are refused with warning 16 naming it.
    TempDir d;
    write_file(d / "src", "the source");
    write_file(d / "taken", "was there first");
    mkdir((d / "holds").c_str(), 0755);
    write_file(d / "holds/src", "an older one");
    mkdir((d / "holds-dir").c_str(), 0755);
    mkdir((d / "holds-dir/src").c_str(), 0755);
    write_file(d / "holds-dir/src/inside", "kept");
    symlink("nowhere", (d / "dangling").c_str());
    mkdir((d / "empty").c_str(), 0755);
    show_dir(d.path());
    struct row {
        std::string dest;
        std::string named; // below d
    };
    // Each row gives a destination and the path (below d) the warning names; "." names d/./src.
    const row rows[] = {
        {"taken", "taken"},       {"holds", "holds/src"}, {"holds-dir", "holds-dir/src"},
        {"dangling", "dangling"}, {"src", "src"}, // onto itself
        {".", "./src"},                           // into the directory that holds it
    };
    // The tree must match this after every refused case.
    const std::map<std::string, std::string> before = tree_snapshot(d.path());
    for (int operation : {cm_copy, cm_move}) {
        for (const row& r : rows) {
            SCOPED_TRACE(r.dest + (operation == cm_copy ? " (copy)" : " (move)"));
            write_file(d / "newcomer", "x");
            // Every destination is tried with both Copy and Move.
            copy_move(operation, "src", r.dest);
            EXPECT_EQ(warnings(), std::vector<std::string>{std::string(nocando_message(16)) + "\n" +
                                                           d / r.named});
            EXPECT_FALSE(has_icon("newcomer")) << "refused, so nothing reloads";
            close_warnings();
            unlink((d / "newcomer").c_str());
            // Nothing on disk changed.
            EXPECT_EQ(tree_snapshot(d.path()), before) << "nothing changed on disk";
        }
    }
    // Into a directory where the name is free, both still act.
    copy_move(cm_copy, "src", "empty");
    // Into a directory where the name is free, Copy acts.
    EXPECT_EQ(read_file(d / "empty/src"), "the source");
    // And so does Move.
    copy_move(cm_move, "taken", "empty");
    EXPECT_EQ(read_file(d / "empty/taken"), "was there first");
    EXPECT_FALSE(path_exists(d / "taken"));
    EXPECT_TRUE(warnings().empty());
}

// Copying a fifo makes a new fifo and does not read it.
TEST(CopyMoveDialog, CopyOfAFifoReturnsAtOnceAndMakesAFifo) {
    TempDir d;
    // The awkward tree holds a fifo named "fifo".
    make_awkward_tree(d / "tree");
    mkdir((d / "into").c_str(), 0755);
    show_dir(d / "tree");
    // Read as a file, the fifo would block cp, and the program with it, for ever.
    alarm(20);
    // Timed from the selection to after OK.
    auto start = std::chrono::steady_clock::now();
    select_icon("fifo");
    activate_menu_item("file_copy");
    Widget shell = only_cm_shell();
    ASSERT_NE(shell, nullptr);
    // Only the destination is set; the source comes from the selected icon.
    XmTextFieldSetString(cm_widget(shell, "dest_tf"), const_cast<char*>((d / "into").c_str()));
    click(cm_widget(shell, "cm_ok"));
    // Returns in under 5 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    alarm(0);
    struct stat st {};
    // lstat on the copy, so its type is its own and not a target's.
    ASSERT_EQ(lstat((d / "into/fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(warnings().empty());
}

namespace {

// A private mount namespace for this test process: what it mounts exists for it alone.
void enter_private_mount_namespace() {
    // A new mount namespace for the process: mounts made from now on stay out of the rest of the
    // system.
    ASSERT_EQ(unshare(CLONE_NEWNS), 0) << strerror(errno);
    // Makes every mount below "/" private, so no later mount propagates back out.
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
}

} // namespace

// A copy that fills the file system gives cp's own message; what is on a full file system is not
// replaced.
TEST(CopyMoveDialog, ACopyOntoAFullFileSystemIsTold) {
    // Mounting needs root; the test is skipped otherwise.
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes user id 0";
    // The tiny file system exists for this test process only.
    enter_private_mount_namespace();
    TempDir d;
    mkdir((d / "small").c_str(), 0755);
    // A 64k tmpfs, far smaller than the file below.
    ASSERT_EQ(mount("tmpfs", (d / "small").c_str(), "tmpfs", 0, "size=64k"), 0) << strerror(errno);
    // 1 << 20 is 1048576 bytes, which cannot fit in 64k.
    write_file(d / "big", std::string(1 << 20, 'b'));
    show_dir(d.path());
    write_file(d / "newcomer", "");

    // cp runs and fails with ENOSPC.
    copy_move(cm_copy, "big", "small");
    std::vector<std::string> shown = warnings();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Operation failed!\ncp ended with status 1:\ncp: ", 0), 0u)
        << shown[0];
    // cp's output contains the text of ENOSPC.
    EXPECT_NE(shown[0].find(strerror(ENOSPC)), std::string::npos) << shown[0];
    // The shown directory is reloaded after a failed command too.
    EXPECT_TRUE(has_icon("newcomer")) << "reloaded as before";
    close_warnings();

    // What is on the full file system stays whole: a copy onto it is refused before cp
    // could truncate it, and so is one into its directory under a taken name.
    unlink((d / "small/big").c_str());
    // A small file that must survive later copies.
    write_file(d / "small/keep", "39 bytes of something that must stay.\n");
    // Takes the name "big" inside "small".
    write_file(d / "small/big", "old");
    // Written until the file system is full.
    int filler = open((d / "small/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    // The loop ends when write returns 0 or -1, once no space is left.
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
    // 8192 bytes, more than a full file system could take.
    write_file(d / "keep", std::string(8192, 'k'));
    // The full file system's contents, which must not change.
    const std::map<std::string, std::string> full = tree_snapshot(d / "small");
    // small/keep exists, so the copy is refused with 16.
    copy_move(cm_copy, "keep", "small/keep");
    // small/big exists, so copying "big" into "small" is refused with 16.
    copy_move(cm_copy, "big", "small");
    // Both warnings, in the order of the copies.
    EXPECT_EQ(warnings(), (std::vector<std::string>{
                              std::string(nocando_message(16)) + "\n" + d / "small/keep",
                              std::string(nocando_message(16)) + "\n" + d / "small/big"}));
    EXPECT_EQ(tree_snapshot(d / "small"), full);
    close_warnings();
    // Unmounted so the temporary directory can be removed.
    umount((d / "small").c_str());
}

// rm -r would empty a tree mounted below the item, and then fail on its mount point.
TEST(DeleteCommand, ATreeMountedBelowTheItemIsNeverTouched) {
    // A file system mounted below the item stops the delete before rm runs, and nothing is
    // removed.
    if (geteuid() != 0) GTEST_SKIP() << "mounting takes user id 0";
    enter_private_mount_namespace();
    struct row {
        const char* what;
        const char* mount_at; // below d/parent
        // Each row gives the mount point below d/parent and whether it is mounted before the
        // question or while it stands.
        bool while_asked;     // mounted while the question stands, else before it is asked
    };
    const row rows[] = {
        {"a bind mount of the same file system below the item", "victim/sub", true},
        {"the item itself a mount point", "victim", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir d;
        mkdir((d / "parent").c_str(), 0755);
        mkdir((d / "parent/victim").c_str(), 0755);
        mkdir((d / "parent/victim/sub").c_str(), 0755);
        write_file(d / "parent/victim/own", "x");
        mkdir((d / "other").c_str(), 0755);
        write_file(d / "other/precious", "must stay");
        // The mount point as a full path, as the warning names it.
        std::string at = d / "parent/" + r.mount_at;
        // A bind mount of d/other, so the precious file is reached through the item too.
        auto mount_other = [&] {
            ASSERT_EQ(mount((d / "other").c_str(), at.c_str(), nullptr, MS_BIND, nullptr), 0)
                << strerror(errno);
        };
        // Mounted before the question, or after it opens.
        if (!r.while_asked) mount_other();
        Widget q = ask_to_delete_victim(d);
        ASSERT_NE(q, nullptr);
        if (r.while_asked) mount_other();
        const std::map<std::string, std::string> before = tree_snapshot(d.path());
        // OK finds the mount and removes nothing.
        press(q, XmDIALOG_OK_BUTTON);
        // The message names the mount point.
        EXPECT_EQ(warnings(), std::vector<std::string>{
                                  "Operation failed!\nNothing was removed: a file system is "
                                  "mounted at\n" +
                                  at});
        // Nothing in d changed.
        EXPECT_EQ(tree_snapshot(d.path()), before);
        EXPECT_EQ(read_file(d / "other/precious"), "must stay");
        close_warnings();
        // Unmounted so the temporary directory can be removed.
        ASSERT_EQ(umount(at.c_str()), 0);
    }
}

// Should a file system be mounted below the item after the check, rm itself stays on the
// item's own: the mounted tree keeps everything, and what was left is told.
TEST(DeleteCommand, RmStaysOnTheItemsOwnFileSystem) {
    // A file system mounted below the item is left whole by rm, and what was left is told.
    if (geteuid() != 0) GTEST_SKIP() << "mounting takes user id 0";
    enter_private_mount_namespace();
    TempDir d;
    mkdir((d / "victim").c_str(), 0755);
    write_file(d / "victim/own", "x");
    mkdir((d / "victim/sub").c_str(), 0755);
    // A tmpfs below the item, mounted before it is pinned.
    ASSERT_EQ(mount("tmpfs", (d / "victim/sub").c_str(), "tmpfs", 0, "size=64k"), 0)
        << strerror(errno);
    write_file(d / "victim/sub/precious", "must stay");
    // The item is pinned directly, with no dialog.
    pinned_item pin;
    // pin_item fills pin with the item and a handle to its parent.
    ASSERT_TRUE(pin_item(d / "victim", pin));
    {
        // Output on stderr is kept quiet while the tool runs.
        QuietStderr quiet;
        // rm runs on the pinned item, relative to its parent; it fails because it stays on the
        // item's own file system.
        EXPECT_FALSE(run_file_tool(remove_pinned_argv(pin), pin.parent.get()));
    }
    // The mounted tree keeps its file.
    EXPECT_EQ(read_file(d / "victim/sub/precious"), "must stay");
    // The item's own file is gone.
    EXPECT_FALSE(path_exists(d / "victim/own")) << "the item's own tree goes";
    std::vector<std::string> shown = warnings();
    ASSERT_EQ(shown.size(), 1u);
    // rm's output follows the command and its exit status.
    EXPECT_EQ(shown[0].rfind("Operation failed!\nrm ended with status 1:\nrm: ", 0), 0u)
        << shown[0];
    // The message names "sub", the part that was left.
    EXPECT_NE(shown[0].find("sub"), std::string::npos) << "names what was left: " << shown[0];
    close_warnings();
    // Unmounted so the temporary directory can be removed.
    umount((d / "victim/sub").c_str());
}

// A window-manager close destroys the prompt outright.
TEST(RunCommand, PromptClosedByTheWindowManagerIsDestroyed) {
    select_icon("");
    activate_menu_item("file_run");
    ASSERT_NE(only_prompt(), nullptr);
    // The prompt's shell is closed through the window manager.
    close_by_window_manager(XtParent(only_prompt()));
    EXPECT_TRUE(popups("rundialog_sh_popup").empty());
}
