// The keys of every dialog: Return and Escape pressed in its fields, on its toggles and on its
// buttons, as key events through the event loop; what a long path looks like in the delete
// question and in the information window; the busy cursor while Find waits for its child;
// and a dialog window destroyed by another client.
#include "tests/gui/harness.h" // first: see there

#include "commands/dircmd.h"
#include "commands/filecmd.h"
#include "commands/findfile.h"
#include "commands/getinfo.h"
#include "messages/about.h"
#include "messages/errormsg.h"
#include "messages/helpsys.h"
#include "support/childproc.h"
#include "support/dialogs.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

// A dialog of the table: how it opens, the shell it opens, and where in it a part is.
struct dialog_kind {
    // The name that kind_named looks up and the key table refers to.
    const char* name;
    // Opens one dialog of this kind; open_dialog then pumps and looks for the new shell.
    std::function<void()> open;
    // Shell name passed to popups() to find the open windows of this kind.
    const char* shell;
    // Maps a part word of the key table, such as "field", "OK" or "toggle", to the widget inside
    // the given shell.
    std::function<Widget(Widget shell, const std::string& part)> part;
};

// Finds the n-th live child with this name, counting from 0. The post-increment compares before
// counting, so n = 1 passes the first match (seen 0) and returns the second.
Widget nth_named(Widget parent, const char* name, size_t n) {
    size_t seen = 0;
    for (Widget w : live_children(parent))
        if (std::string(XtName(w)) == name && seen++ == n) return w;
    return nullptr;
}

// Button parts come from XmMessageBoxGetChild; "focus" is whatever widget the shell gave the focus
// to; any other word gives null.
Widget message_part(Widget shell, const char* box_name, const std::string& part) {
    Widget box = named(shell, box_name);
    if (part == "OK") return XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON);
    if (part == "Cancel") return XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
    if (part == "Help") return XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON);
    if (part == "focus") return focus_given_to(shell);
    return nullptr;
}

// The counter makes each call write a new file (victim-1, victim-2, ...), so a Delete case never
// meets a file an earlier case already removed.
std::string victim_path() {
    static int n = 0;
    std::string path = fixture_home() + "/victim-" + std::to_string(++n);
    write_file(path, "x\n");
    return path;
}

const std::vector<dialog_kind>& dialog_kinds() {
    // Built once on first use and kept for the process. Each entry opens its dialog with a direct
    // call rather than through a menu.
    static const std::vector<dialog_kind> kinds = {
        {"Goto", [] { chdir_goto(); }, "goto_shell",
         [](Widget s, const std::string& p) {
             // "field" is the Goto text field; every other part is a button under goto_bb whose
             // name equals the part word.
             return named(s, p == "field" ? "goto_bb.goto_tf" : "goto_bb." + p);
         }},
        {"Create", [] { dir_create_func(); }, "dir_shell",
         [](Widget s, const std::string& p) {
             if (p == "field") return named(s, "dir_bb.dir_c_tf");
             // The toggle used for Create is the group write toggle in the second permission row.
             if (p == "toggle") return named(s, "dir_bb.info_rc2.write");
             return named(s, "dir_bb." + p);
         }},
        {"Find", [] { FindFileDialog(); }, "find_qshell",
         [](Widget s, const std::string& p) {
             Widget bb = named(s, "find_bb");
             // The pattern and start fields share the name find_tf, so they are told apart by
             // order: index 0 is the pattern, 1 the start directory.
             if (p == "field") return nth_named(bb, "find_tf", 0);
             if (p == "start field") return nth_named(bb, "find_tf", 1);
             // The "/" part is the button named find_b1.
             if (p == "/") return named(bb, "find_b1");
             return named(bb, p);
         }},
        {"Copy", [] { CopyFile("/no/such/source"); }, "cm_shell",
         [](Widget s, const std::string& p) {
             if (p == "field") return named(s, "cm_form.source_tf");
             if (p == "dest field") return named(s, "cm_form.dest_tf");
             if (p == "OK") return named(s, "cm_form.cm_ok");
             return named(s, p == "Cancel" ? "cm_form.cm_cancel" : "cm_form.cm_help");
         }},
        {"Info", [] { display_info(fixture_home().c_str()); }, "info_popup",
         [](Widget s, const std::string& p) {
             Widget form = named(s, "info_form");
             if (p == "toggle") return named(form, "info_rc3.execute");
             // OK and Help are both named size_w, so index 0 or 1 picks them; a part other than
             // "toggle" or "OK" gives Help.
             return nth_named(form, "size_w", p == "OK" ? 0 : 1);
         }},
        {"Topic help", [] { HelpTopic(nullptr, int_client(105), nullptr); }, "help_shell",
         [](Widget s, const std::string& p) {
             // "*ghelp" finds the help text at any depth under the shell; any other part word
             // gives the OK button that closes the window.
             return named(s, p == "text" ? "*ghelp" : "help_form.help_ok");
         }},
        {"General help", [] { GeneralHelp(); }, "ghelp_shell",
         [](Widget s, const std::string& p) {
             return named(s, p == "text" ? "*ghelp" : "ghelp_form.ghelp_ok");
         }},
        {"About", [] { HelpAbout(); }, "about_shell",
         [](Widget s, const std::string&) { return named(s, "about_form.about_close"); }},
        {"Warning", [] { NoCanDo(warn_cannot_run); }, "nocando_warning_popup",
         [](Widget s, const std::string& p) { return message_part(s, "nocando_warning", p); }},
        {"Share warning", [] { share_warning(nullptr, "A refusal of the Share work."); },
         "smb_warning_popup",
         [](Widget s, const std::string& p) { return message_part(s, "smb_warning", p); }},
        {"Delete", [] { DeleteFile(victim_path().c_str()); }, "delete_dialog1_popup",
         [](Widget s, const std::string& p) { return message_part(s, "delete_dialog1", p); }},
        {"Run", [] { RunUnselectedFile(); }, "rundialog_sh_popup",
         [](Widget s, const std::string& p) {
             Widget box = named(s, "rundialog_sh");
             // Any part other than "field" gives the selection box's Cancel button.
             return XmSelectionBoxGetChild(box,
                                           p == "field" ? XmDIALOG_TEXT : XmDIALOG_CANCEL_BUTTON);
         }},
    };
    return kinds;
}

// Return presses the confirming button, or the push button that has the focus; Escape
// presses the dismissing one, wherever the focus is.
const std::vector<key_case> key_cases = {
    {"Goto", "field", XK_Return, "OK"},
    {"Goto", "field", XK_Escape, "Cancel"},
    {"Goto", "Cancel", XK_Return, "Cancel"},
    {"Goto", "Help", XK_Return, "Help"},
    {"Goto", "Help", XK_Escape, "Cancel"},
    {"Create", "field", XK_Return, "Create"},
    {"Create", "field", XK_Escape, "Cancel"},
    {"Create", "toggle", XK_Return, "Create"},
    {"Create", "toggle", XK_Escape, "Cancel"},
    {"Create", "Cancel", XK_Return, "Cancel"},
    {"Find", "field", XK_Return, "Find"},
    {"Find", "start field", XK_Return, "Find"},
    {"Find", "field", XK_Escape, "Cancel"},
    {"Find", "/", XK_Return, "/"},
    {"Find", "Help", XK_Escape, "Cancel"},
    {"Copy", "field", XK_Return, "OK"},
    {"Copy", "dest field", XK_Return, "OK"},
    {"Copy", "dest field", XK_Escape, "Cancel"},
    {"Copy", "Cancel", XK_Return, "Cancel"},
    {"Copy", "Help", XK_Escape, "Cancel"},
    {"Info", "toggle", XK_Return, "OK"},
    {"Info", "toggle", XK_Escape, "OK"},
    {"Info", "Help", XK_Return, "Help"},
    {"Info", "Help", XK_Escape, "OK"},
    {"Topic help", "text", XK_Return, "Close"},
    {"Topic help", "text", XK_Escape, "Close"},
    {"Topic help", "Close", XK_Return, "Close"},
    {"General help", "text", XK_Return, "Close"},
    {"General help", "text", XK_Escape, "Close"},
    {"About", "Close", XK_Return, "Close"},
    {"About", "Close", XK_Escape, "Close"},
    {"Warning", "OK", XK_Return, "OK"},
    // Escape presses the warning's hidden Cancel, whose callback is OK's.
    {"Warning", "OK", XK_Escape, "Cancel"},
    {"Warning", "Help", XK_Escape, "Cancel"},
    {"Share warning", "OK", XK_Return, "OK"},
    {"Share warning", "OK", XK_Escape, "Cancel"},
    {"Delete", "focus", XK_Return, "Cancel"},
    {"Delete", "focus", XK_Escape, "Cancel"},
    {"Delete", "OK", XK_Return, "OK"},
    {"Run", "field", XK_Return, "OK"},
    {"Run", "field", XK_Escape, "Cancel"},
};

// An unknown name records a non-fatal failure and returns the first kind, so the caller still
// holds a valid reference and the case goes on to report it.
const dialog_kind& kind_named(const std::string& name) {
    for (const dialog_kind& k : dialog_kinds())
        if (name == k.name) return k;
    ADD_FAILURE() << "no dialog " << name;
    return dialog_kinds().front();
}

// Opens the dialog and returns the one new shell it made.
Widget open_dialog(const dialog_kind& kind) {
    // Counting first means a shell of the same kind already open is not taken for the new one; the
    // last one popups lists after opening is returned.
    size_t before = popups(kind.shell).size();
    kind.open();
    pump();
    std::vector<Widget> shells = popups(kind.shell);
    EXPECT_EQ(shells.size(), before + 1) << kind.name;
    // Null when the count did not grow by exactly one; callers ASSERT_NE on it.
    return shells.size() == before + 1 ? shells.back() : nullptr;
}

TEST(DialogKeys, ReturnAndEscapePressTheButtonOfTheTable) {
    // Each table row gives a dialog, the part that receives the key, the key, and the button it
    // must press. The two lambdas let expect_key_table open the dialog and find both widgets.
    expect_key_table(
        key_cases, [](const std::string& dialog) { return open_dialog(kind_named(dialog)); },
        [](const std::string& dialog, Widget shell, const std::string& part) {
            return kind_named(dialog).part(shell, part);
        });
}

// The board shows its default button with a ring that would grow it: a button whose size
// the dialog fixes keeps it, wherever the focus goes (the button with the focus is the one
// Return presses, and would grow in its turn).
TEST(DialogKeys, FixedSizeButtonsKeepTheirSizeWhereverTheFocusGoes) {
    // The fixed width and height every listed button must keep in this dialog.
    struct fixed {
        const char* dialog;
        std::vector<const char*> buttons;
        Dimension width, height;
    };
    const fixed cases[] = {
        {"Goto", {"goto_bb.OK", "goto_bb.Cancel", "goto_bb.Help"}, 60, 30},
        {"Create", {"dir_bb.Create", "dir_bb.Cancel", "dir_bb.Help"}, 80, 30},
        {"Find", {"find_bb.Find", "find_bb.Cancel", "find_bb.Help"}, 80, 30},
    };
    for (const fixed& c : cases) {
        SCOPED_TRACE(c.dialog);
        Widget shell = open_dialog(kind_named(c.dialog));
        ASSERT_NE(shell, nullptr);
        for (const char* focus : c.buttons) {
            // Shift types nothing. Pressing it on one button after another sends a key event to
            // each in turn, and after each press all the buttons are measured.
            press_key(named(shell, focus), XK_Shift_L);
            for (const char* b : c.buttons) {
                SCOPED_TRACE(std::string(b) + " with the focus on " + focus);
                EXPECT_EQ(width_of(named(shell, b)), c.width);
                EXPECT_EQ(height_of(named(shell, b)), c.height);
            }
        }
        // Closing the dialog before the next case keeps named() from finding buttons in an earlier
        // one.
        close_every_window();
    }
}

// Return in a field runs the field's own activate callback and then presses the default
// button, whose callback is the same: the command must still run once.
TEST(DialogKeys, ReturnInAFieldRunsTheCommandOnce) {
    TempDir dir;
    show_dir(dir.path());

    open_dialog(kind_named("Create"));
    Widget create = popups("dir_shell").back();
    // The name contains spaces, and the dialog is expected to take it as it is.
    XmTextFieldSetString(named(create, "dir_bb.dir_c_tf"), const_cast<char*>("made by Return"));
    press_key(named(create, "dir_bb.dir_c_tf"), XK_Return);
    EXPECT_TRUE(path_exists(dir / "made by Return"));
    // An empty warning list proves the command ran once: a second run would find the name taken
    // and warn.
    EXPECT_EQ(warnings(), std::vector<std::string>{}) << "a second run finds the name taken";

    write_file(dir / "moved", "m\n");
    // Move uses the same cm_shell as Copy, which is why the cm_form names apply.
    MoveFile((dir / "moved").c_str());
    pump();
    Widget move = popups("cm_shell").back();
    Widget dest = named(move, "cm_form.dest_tf");
    XmTextFieldSetString(dest, const_cast<char*>((dir / "arrived").c_str()));
    press_key(dest, XK_Return);
    EXPECT_TRUE(path_exists(dir / "arrived"));
    EXPECT_FALSE(path_exists(dir / "moved"));
    // A second move would find no source and warn, so empty warnings again mean one run.
    EXPECT_EQ(warnings(), std::vector<std::string>{}) << "a second run finds no source";

    open_dialog(kind_named("Find"));
    Widget find = popups("find_qshell").back();
    press_key(nth_named(named(find, "find_bb"), "find_tf", 0), XK_Return);
    // One results window, and the Find dialog gone, mean Return ran the search exactly once.
    EXPECT_EQ(popups("f_shell").size(), 1u) << "one search, one results window";
    EXPECT_TRUE(popups("find_qshell").empty());
    close_every_window();
}

TEST(DeleteQuestion, CancelIsTheDefaultAndReturnRemovesNothing) {
    std::string victim = victim_path();
    DeleteFile(victim.c_str());
    pump();
    ASSERT_EQ(popups("delete_dialog1_popup").size(), 1u);
    Widget shell = popups("delete_dialog1_popup")[0];
    Widget box = named(shell, "delete_dialog1");
    unsigned char type = 0;
    Widget default_button = nullptr;
    // Both the default type and the default widget are read, so the resource and the actual button
    // must agree on Cancel.
    XtVaGetValues(box, XmNdefaultButtonType, &type, XmNdefaultButton, &default_button, nullptr);
    EXPECT_EQ(type, XmDIALOG_CANCEL_BUTTON);
    EXPECT_EQ(default_button, XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    Widget focus = focus_given_to(shell);
    ASSERT_NE(focus, nullptr);
    // Return is pressed wherever the dialog put the focus; with Cancel as the default it answers
    // without deleting.
    press_key(focus, XK_Return);
    EXPECT_TRUE(popups("delete_dialog1_popup").empty()) << "Return answered the question";
    EXPECT_TRUE(path_exists(victim)) << "and removed nothing";
}

// The width of a label's widest line and the height of all its lines, in its own fonts.
struct extent {
    Dimension width, height;
};
// XmStringWidth gives the widest line and XmStringHeight the height of all lines, each in the
// label's own render table. The string obtained through XtVaGetValues is a copy and is freed here.
extent text_extent(Widget label) {
    XmString s = nullptr;
    XmRenderTable fonts = nullptr;
    XtVaGetValues(label, XmNlabelString, &s, XmNrenderTable, &fonts, nullptr);
    extent e{XmStringWidth(fonts, s), XmStringHeight(fonts, s)};
    XmStringFree(s);
    return e;
}

// Takes the text by value and removes every line end, so wrapped text can be compared with the
// unwrapped question.
std::string without_line_ends(std::string text) {
    std::erase(text, '\n');
    return text;
}

TEST(LongPaths, TheDeleteQuestionShowsAWholePathWithinTheScreen) {
    TempDir dir;
    // deep_directory is expected to return a path of exactly 250 characters, which the assertion
    // checks.
    std::string path = deep_directory(dir.path(), 250);
    ASSERT_EQ(path.size(), 250u);
    Dimension screen = WidthOfScreen(XtScreen(top_level));
    // 248 characters plus "/f" also makes 250, so the directory and the file test the same length.
    std::string file = deep_directory(dir / "f", 248) + "/f";
    ASSERT_EQ(file.size(), 250u);
    write_file(file, "x\n");
    for (bool directory : {true, false}) {
        SCOPED_TRACE(directory ? "directory" : "file");
        std::string item = directory ? path : file;
        DeleteFile(item.c_str());
        pump();
        ASSERT_EQ(popups("delete_dialog1_popup").size(), 1u);
        Widget shell = popups("delete_dialog1_popup")[0];
        Widget box = named(shell, "delete_dialog1");
        std::string text = message_text(box);
        std::string asked =
            directory ? "Really delete directory " + item + "\nand all its subdirectories?"
                      : "Really delete " + item + "?";
        EXPECT_EQ(without_line_ends(text), without_line_ends(asked)) << "the whole path, in order";
        // The directory question already has one line end of its own, so more than one means the
        // path was wrapped. The file question has none, so any line end there comes from wrapping.
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), directory ? 1 : 0) << text;
        EXPECT_LE(width_of(shell), screen) << text;
        Widget message = XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL);
        // The widest line must fit inside the label, or part of the path would be drawn beyond its
        // edge.
        EXPECT_LE(text_extent(message).width, width_of(message)) << "no line is cut";
        close_every_window();
    }
    // A short path keeps the one line the question has always had.
    std::string victim = victim_path();
    DeleteFile(victim.c_str());
    pump();
    // A short path must not be wrapped: the text equals the question with no line end added.
    EXPECT_EQ(message_text(named(popups("delete_dialog1_popup")[0], "delete_dialog1")),
              "Really delete " + victim + "?");
    close_every_window();
}

// A warning that names an item (a copy onto one that exists, say) shows its whole path, its
// OK and Help within the screen.
TEST(LongPaths, AWarningNamingALongPathStaysWithinTheScreen) {
    TempDir dir;
    std::string path = deep_directory(dir.path(), 250);
    Dimension screen = WidthOfScreen(XtScreen(top_level));
    NoCanDoDetail(warn_name_exists, path);
    pump();
    std::vector<Widget> boxes = dialog_boxes("nocando_warning");
    ASSERT_EQ(boxes.size(), 1u);
    std::string text = message_text(boxes[0]);
    // The text is message 16 followed by the path. After line ends are removed, it must match
    // exactly, so no character of the path is lost.
    EXPECT_EQ(without_line_ends(text), without_line_ends(std::string(nocando_message(16)) + path));
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_LE(width_of(XtParent(boxes[0])), screen) << text;
    Widget message = XmMessageBoxGetChild(boxes[0], XmDIALOG_MESSAGE_LABEL);
    EXPECT_LE(text_extent(message).width, width_of(message)) << "no line is cut";
    close_every_window();
    // A short detail keeps its lines as written.
    NoCanDoDetail(warn_name_exists, "/tmp/short");
    pump();
    ASSERT_EQ(dialog_boxes("nocando_warning").size(), 1u);
    EXPECT_EQ(message_text(dialog_boxes("nocando_warning")[0]),
              std::string(nocando_message(16)) + "\n/tmp/short");
    close_every_window();
}

TEST(LongPaths, InfoShowsItsPathFromTheStartAndWhole) {
    TempDir dir;
    // 150 characters of directories plus the file name makes a path long enough to wrap in a
    // window 300 wide.
    std::string path = deep_directory(dir.path(), 150) + "/the file name.txt";
    write_file(path, "abc\n");
    display_info(path.c_str());
    pump();
    ASSERT_EQ(popups("info_popup").size(), 1u);
    Widget shell = popups("info_popup")[0];
    Widget name = named(shell, "info_form.name_w");
    std::string text = label_text(name);
    EXPECT_EQ(without_line_ends(text), path + "Size: 4 bytes");
    // The file name must stand directly before the size line, so wrapping breaks only inside the
    // path.
    EXPECT_NE(text.find("the file name.txt\nSize: 4 bytes"), std::string::npos) << text;
    EXPECT_EQ(width_of(shell), 300) << "the window keeps its width";
    unsigned char alignment = 0;
    XtVaGetValues(name, XmNalignment, &alignment, nullptr);
    // Aligned to its beginning, the label shows the path from its first character; centring could
    // push the start out of view.
    EXPECT_EQ(alignment, XmALIGNMENT_BEGINNING);
    EXPECT_LE(text_extent(name).width, width_of(name)) << "no line is cut";
    EXPECT_GE(height_of(name), text_extent(name).height) << "every line has its height";
    Position name_y = 0, owner_y = 0;
    XtVaGetValues(name, XmNy, &name_y, nullptr);
    XtVaGetValues(named(shell, "info_form.owner_w"), XmNy, &owner_y, nullptr);
    // The owner label must start below the full height of the name label, so it cannot cover the
    // last path lines.
    EXPECT_GE(owner_y, name_y + height_of(name)) << "nothing lies over the last lines";
    close_every_window();
}

TEST(Warning, EscapeClosesItForGood) {
    for (const char* kind : {"Warning", "Share warning"}) {
        SCOPED_TRACE(kind);
        const dialog_kind& warning = kind_named(kind);
        Widget shell = open_dialog(warning);
        ASSERT_NE(shell, nullptr);
        // Escape goes to the OK button; the warning must be destroyed, not only unmapped, which is
        // why popups finds none.
        press_key(warning.part(shell, "OK"), XK_Escape);
        EXPECT_TRUE(popups(warning.shell).empty()) << "destroyed, not hidden";
    }
}

TEST(FindDialog, ThePatternOpensSelectedAndTypingReplacesIt) {
    FindFileDialog();
    Widget shell = popups("find_qshell").back();
    Widget pattern = nth_named(named(shell, "find_bb"), "find_tf", 0);
    pump();
    XtText selected(XmTextFieldGetSelection(pattern));
    // The pattern opens as "*" with its whole text selected.
    EXPECT_STREQ(selected.get(), "*");
    press_key(pattern, XK_n);
    // Typing "n" replaces the selection rather than adding to it, giving "n".
    EXPECT_EQ(text_value(pattern), "n");
    close_every_window();
}

// A stand-in find that runs the cursor probe while the program waits for it.
class BusyFind : public ::testing::Test {
  protected:
    void SetUp() override {
        // A link named find inside bin_ points at the probe. With bin_ first in PATH, the
        // program's find runs the probe instead.
        std::string find = bin_ / "find";
        ASSERT_EQ(symlink(QUORVEL_CURSOR_PROBE, find.c_str()), 0);
    }
    TempDir bin_;
    TempDir out_;
};

TEST_F(BusyFind, EveryWindowShowsTheWatchWhileFindRunsAndNotAfter) {
    // Each opened window adds one more shell whose cursor the probe must see.
    HelpTopic(nullptr, int_client(107), nullptr);
    chdir_goto();
    // A warning over a dialog is a pop-up of that dialog, not of top_level.
    share_warning(popups("goto_shell").back(), "over the Goto dialog");
    FindFileDialog();
    pump();
    Widget goto_shell = popups("goto_shell").back();
    std::vector<Widget> over_goto;
    // core.popup_list is read directly because the warning hangs under goto_shell, not top_level.
    for (Cardinal i = 0; i < goto_shell->core.num_popups; ++i)
        over_goto.push_back(goto_shell->core.popup_list[i]);
    ASSERT_EQ(over_goto.size(), 1u);
    std::vector<Widget> windows = {top_level, help_windows().back(), goto_shell, over_goto[0],
                                   popups("find_qshell").back()};
    for (Widget w : windows)
        ASSERT_TRUE(XtIsRealized(w));
    // Before Find runs, none of the five windows shows the watch.
    EXPECT_EQ(cursors_shown(windows), std::vector<std::string>(5, "other"));

    std::string log = out_ / "during";
    {
        // The three variables hold only for the click, so later cases see PATH as it was.
        ScopedEnv path("PATH", bin_.path() + ":" + getenv("PATH"));
        ScopedEnv ids("QUORVEL_PROBE_WINDOWS", window_ids(windows));
        ScopedEnv out("QUORVEL_PROBE_OUT", log);
        // The click runs the search, and the probe records each window's cursor while the program
        // waits for it.
        click(named(windows.back(), "find_bb.Find"));
    }
    std::string seen = read_file(log);
    // One line per window id is expected, five in all, and each must show the watch.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 5) << seen;
    EXPECT_EQ(watch_lines(seen), 5u) << "while find ran:\n" << seen;
    // The stand-in prints no match: the search ends as such a search does, with a word.
    std::vector<std::string> said = warnings();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& w) {
        // The probe prints no match, so the search must end with message 6 followed by "\nNothing
        // below ", and no results window.
        return w.rfind(std::string(nocando_message(6)) + "\nNothing below ", 0) == 0;
    }));
    EXPECT_TRUE(popups("f_shell").empty());
    // The Find dialog is removed from the list because it no longer exists to be checked.
    windows.pop_back(); // the Find dialog is gone
    EXPECT_EQ(cursors_shown(windows), std::vector<std::string>(4, "other")) << "after";
    close_every_window();
}

TEST(ForeignDestroy, ADialogWhoseWindowWentClosesAndTheProgramGoesOn) {
    // Info holds the grab: had it stayed, the main window would take nothing more.
    display_info(fixture_home().c_str());
    chdir_goto();
    pump();
    // The main window must refuse buttons first, or the later check that it takes them again would
    // prove nothing.
    ASSERT_FALSE(main_window_takes_buttons());
    // Standard error is captured from here, so the program's reports about the lost windows can be
    // read back.
    StderrCapture err;
    destroy_from_outside(popups("info_popup")[0]);
    destroy_from_outside(popups("goto_shell")[0]);
    // Up to 50 pumps give the program time to see both windows gone, and the loop stops early once
    // both are.
    for (int round = 0;
         round < 50 && !(popups("info_popup").empty() && popups("goto_shell").empty()); ++round)
        pump();
    // The program is still here to say so; what the X server refused is told, not fatal.
    std::string said = err.text();
    EXPECT_TRUE(popups("info_popup").empty());
    EXPECT_TRUE(popups("goto_shell").empty());
    EXPECT_TRUE(main_window_takes_buttons());
    // Both messages must have been written, which shows the program kept running after the X
    // server refused requests on the destroyed windows.
    EXPECT_NE(said.find("the window of info_popup was destroyed by another client"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("no longer exists; going on"), std::string::npos) << said;
    // The program still opens dialogs and answers in them.
    chdir_goto();
    pump();
    ASSERT_EQ(popups("goto_shell").size(), 1u);
    press_key(named(popups("goto_shell")[0], "goto_bb.goto_tf"), XK_Escape);
    EXPECT_TRUE(popups("goto_shell").empty());
}

} // namespace
