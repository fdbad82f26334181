// Warnings, the topic and general help windows and the About box, as the user meets them:
// their texts, their widgets and how they close.
#include "tests/gui/harness.h" // first: see there

#include "messages/about.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "messages/helpsys.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

// Packs a topic number into the XtPointer client-data argument through intptr_t, so the int
// survives the trip into a pointer and back. HelpTopic gets it in its second argument, as an Xt
// callback would.
XtPointer number(int n) {
    return reinterpret_cast<XtPointer>(static_cast<intptr_t>(n));
}

// Whether `shell` is still one of top_level's live pop-ups of that name. Asked by the
// list, since a destroyed widget's memory may not be read any more.
bool stands(Widget shell, const std::string& name) {
    // A null shell gives false whatever the list holds. Comparing handles with std::find only
    // checks addresses and never reads a widget that may be gone.
    std::vector<Widget> live = popups(name);
    return shell && std::find(live.begin(), live.end(), shell) != live.end();
}

// Runs `open` and returns the one pop-up shell of `name` that it added.
Widget opens_one(const std::string& name, const std::function<void()>& open) {
    // Takes a snapshot before `open` and diffs it against the list afterwards. For example, before
    // {A} and after {A, B} gives added {B}. If zero or two windows appear, the EXPECT fails and
    // the caller gets nullptr or the first new one.
    std::vector<Widget> before = popups(name);
    open();
    // pump() runs between the call and the second listing, so the shell the call creates is
    // counted.
    pump();
    std::vector<Widget> added;
    for (Widget w : popups(name))
        if (std::find(before.begin(), before.end(), w) == before.end()) added.push_back(w);
    EXPECT_EQ(added.size(), 1u) << "new " << name << " windows";
    return added.empty() ? nullptr : added.front();
}

// Calls HelpTopic the way a Help button's callback does: no widget, the topic as client data, and
// no call data.
Widget open_topic(int topic) {
    return opens_one("help_shell", [&] { HelpTopic(nullptr, number(topic), nullptr); });
}

void press(Widget button) {
    // In a void helper, ASSERT_NE only returns from press, so the calling test goes on with the
    // fatal failure recorded.
    ASSERT_NE(button, nullptr);
    run_in_dispatch([button] {
        // Uses activate as the reason and a null event, so any callback that reads the event sees
        // none.
        XmAnyCallbackStruct cbs{XmCR_ACTIVATE, nullptr};
        // Calls the activate callbacks directly instead of sending a pointer click, so where the
        // button sits on screen plays no part.
        XtCallCallbacks(button, XmNactivateCallback, &cbs);
    });
    pump();
}

// A zeroed struct is the starting point; map_state is only trusted after XGetWindowAttributes
// returns nonzero.
bool viewable(Widget shell) {
    XWindowAttributes attributes{};
    // XtIsRealized comes first because an unrealized widget has no window to ask about. IsViewable
    // also needs every ancestor mapped, not just the shell.
    return XtIsRealized(shell) &&
           XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attributes) &&
           attributes.map_state == IsViewable;
}

// Motif hands back a copy of an XmString resource, so it is freed here. If the resource is unset,
// s stays null and the count is 0.
int line_count(Widget w, const char* resource) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    // A two-line label such as "Cannot move or copy that file:\nCan't read source file." counts as
    // 2.
    int lines = s ? XmStringLineCount(s) : 0;
    if (s) XmStringFree(s);
    return lines;
}

// The value-initialised instance starts every field at zero, so a resource the widget never
// reports reads as 0 or nullptr.
struct attachments {
    unsigned char top, left, right, bottom;
    Widget top_widget, left_widget;
};

attachments attachments_of(Widget w) {
    attachments a{};
    // Attachment resources are unsigned char and the attach widgets are Widget; each target's size
    // must match the resource, or XtVaGetValues writes past it.
    XtVaGetValues(w, XmNtopAttachment, &a.top, XmNleftAttachment, &a.left, XmNrightAttachment,
                  &a.right, XmNbottomAttachment, &a.bottom, XmNtopWidget, &a.top_widget,
                  XmNleftWidget, &a.left_widget, nullptr);
    return a;
}

struct text_settings {
    // Boolean is Xt's char-sized flag, matching what the Text resources write.
    Boolean editable, cursor_visible, word_wrap, scroll_horizontal;
    int edit_mode;
    Dimension height;
};

// All six resources come from one XtVaGetValues call; fields it does not fill stay zero from the
// initialiser.
text_settings settings_of(Widget text) {
    text_settings s{};
    XtVaGetValues(text, XmNeditable, &s.editable, XmNcursorPositionVisible, &s.cursor_visible,
                  XmNwordWrap, &s.word_wrap, XmNscrollHorizontal, &s.scroll_horizontal, XmNeditMode,
                  &s.edit_mode, XmNheight, &s.height, nullptr);
    return s;
}

// Checks one help window built by HelpTopic or GeneralHelp against its layout.
void expect_help_window(Widget shell, const std::string& form_name, const std::string& button,
                        Dimension form_height, Dimension text_height) {
    // ASSERT returns from this helper only; the caller's following checks still run.
    ASSERT_NE(shell, nullptr);
    // An exact class match, so a dialog shell (a VendorShell subclass) would fail here.
    EXPECT_EQ(XtClass(shell), vendorShellWidgetClass);
    EXPECT_EQ(XtParent(shell), top_level);
    EXPECT_EQ(shell_title(shell), "quorvel: Help!");
    unsigned char response = 0;
    XtVaGetValues(shell, XmNdeleteResponse, &response, nullptr);
    // XmDESTROY is why a close from the window manager removes these windows instead of hiding
    // them.
    EXPECT_EQ(response, XmDESTROY);
    EXPECT_TRUE(viewable(shell));

    Widget form = named(shell, form_name);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(XmIsForm(form));
    EXPECT_EQ(width_of(form), 400);
    // The callers pass 175/150 for topic windows and 400/375 for general help. In both, the form
    // is 25 taller than the text, which leaves the band the Close button fills below the scrolled
    // window.
    EXPECT_EQ(height_of(form), form_height);

    // Topic and general help windows use the same scrolled-window and text names; only the form's
    // name differs.
    Widget text = named(form, "ghelpSW.ghelp");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(XmIsText(text));
    text_settings s = settings_of(text);
    EXPECT_FALSE(s.editable);
    EXPECT_FALSE(s.cursor_visible);
    EXPECT_TRUE(s.word_wrap);
    EXPECT_FALSE(s.scroll_horizontal);
    EXPECT_EQ(s.edit_mode, XmMULTI_LINE_EDIT);
    EXPECT_EQ(s.height, text_height);
    Widget horizontal = nullptr;
    XtVaGetValues(XtParent(text), XmNhorizontalScrollBar, &horizontal, nullptr);
    // Either no scroll bar was created or it exists unmanaged; both count as no horizontal bar.
    EXPECT_TRUE(!horizontal || !XtIsManaged(horizontal)) << "no horizontal scroll bar";

    // The scrolled window, not the text, carries the Form attachments. Its bottom is left
    // unchecked because the button hangs below it.
    attachments ta = attachments_of(XtParent(text));
    EXPECT_EQ(ta.top, XmATTACH_FORM);
    EXPECT_EQ(ta.left, XmATTACH_FORM);
    EXPECT_EQ(ta.right, XmATTACH_FORM);

    Widget close = named(form, button);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(XmIsPushButton(close));
    EXPECT_EQ(label_text(close), "Close");
    attachments ba = attachments_of(close);
    // The button is pinned below the scrolled window and stretched to the form's left, right and
    // bottom edges.
    EXPECT_EQ(ba.top, XmATTACH_WIDGET);
    EXPECT_EQ(ba.top_widget, XtParent(text));
    EXPECT_EQ(ba.left, XmATTACH_FORM);
    EXPECT_EQ(ba.right, XmATTACH_FORM);
    EXPECT_EQ(ba.bottom, XmATTACH_FORM);
}

std::string help_text_of(Widget shell, const std::string& form_name) {
    Widget text = named(shell, form_name + ".ghelpSW.ghelp");
    // The fallback string can never equal an expected text, so a missing widget fails the
    // comparison with a readable value.
    return text ? text_value(text) : "<no text widget>";
}

Widget warning_box(Widget shell) {
    // Motif names a dialog's shell after the box plus "_popup", so this box sits inside a
    // "nocando_warning_popup" shell.
    return named(shell, "nocando_warning");
}

Widget open_warning(int code) {
    return opens_one("nocando_warning_popup", [&] { NoCanDo(code); });
}

// The texts as the user must read them, written out here once more so that a slip in the
// program's table shows.
struct topic_case {
    int topic;
    const char* text;
};

// Each expected text is written out in full. The last four numbers (11, 0, 103 and a far
// out-of-range 9999) must all show the same fallback sentence.
const topic_case topic_cases[] = {
    {1, "You don't have permission to read the specified file.  Check the permissions using "
        "'Info'.  If you own the file, change the permissions to allow read.  Otherwise, ask the "
        "owner for read access."},
    {2, "You don't have write permission for the specified file or directory.  If the file "
        "exists, change permission to allow writing.  If the file doesn't exist, then you do not "
        "have write permission on the directory.  Check the permissions on the directory the "
        "file is in."},
    {3, "The execute bit is not set on the file.  Most likely this is because the file is not an "
        "executable.  Or, you may not have read access to the file.  Check the permissions; "
        "verify that the read and execute permissions are set.  Note that directories have the "
        "execute permission but you cannot run them."},
    {4, "You can't delete a file unless you have write permission for that file.  It is also "
        "beneficial if you own the file, as it is impolite to delete other people's files "
        "without their knowledge."},
    {5, "You don't have permission to list the contents of the specified directory.  You must "
        "have Read and Execute permission to list a directory.  Use \"File/Info\" to change the "
        "permissions if you own the directory, or ask the owner or administrator for "
        "permission."},
    {6, "That file or program could not be found in the location specified or in the path.  It "
        "is possible that the file doesn't exist or that you can't read the directory "
        "containing it."},
    {7, "The file selected is not runnable.  If it really is something executable, like a "
        "script or program, set the execute permission on the file.  Note that directories have "
        "the execute permission set but are not really executable."},
    {8, "You don't have read permission for the file you are trying to copy or move, or you "
        "cannot read the directory containing it.  Check the permissions on the file and the "
        "directory it's in."},
    {9, "You don't have write permission for the file or directory you are trying to copy or "
        "move to, or you cannot read the directory containing the destination.  Check the "
        "permissions on the destination directory."},
    {10, "This error is reported when the program has no idea what went wrong.  Something bad "
         "happened, probably in an external program that was called by system().  If the "
         "failure persists, please report it to the quorvel developers as the README describes, "
         "and say exactly how to reproduce it."},
    {12, "The SMB server must be running before you add shares or change parameters.  Enable "
         "the server using the SMB server window under the Share menu."},
    {13, "The specified item is not a directory.  Check spelling and verify the path."},
    {14, "The specified directory doesn't exist.  Double-check the path.  Use the Create option "
         "under the Directory menu to create it."},
    {15, "You don't have permission to write to the specified directory.  Check the "
         "permissions.  This error may also occur if you can't access one of the parents of the "
         "specified directory."},
    {16, "The specified destination file already exists.  Change the name of one of the files, "
         "or delete the existing file."},
    {17, "The find command failed.  A POSIX-compliant find must be in your path for Find to "
         "work.  Ask your system administrator to install or reinstall GNU findutils."},
    {101, "Enter the full path of the program to run and press Enter.  You need only enter the "
          "name of the program if the program is in default search path."},
    {102, "Enter the file or directory to be copied or moved (the \"source\") in the top text "
          "field, and the place to which this item should be copied or moved (the "
          "\"destination\") in the next text field.  Click OK to complete the operation."},
    {104, "Click \"OK\" to delete the named item.  If the item is a directory, all "
          "subdirectories will be removed as well.  Files which are deleted in this manner "
          "cannot be recovered."},
    {105, "Various information about a file or directory are displayed here.  The first two "
          "lines are the full path and size (or [Directory]).  The next three lines tell who "
          "owns the file.  The permissions shows the permissions on the file in octal; this is "
          "the value in the ST_MODE field after stat() of the file.  The permissions are "
          "translated into a more meaningful form in the toggle buttons.  Toggling the buttons "
          "has no effect.  Press \"OK\" to close this window."},
    {107, "Enter the pattern to search for in the top text field.  You may enter wildcards.  In "
          "the next text field, enter the directory to search; all subdirectories of this "
          "directory will also be searched if you have permission to read the directory.  Click "
          "\"/\" to start searching from the root directory; click \"Home\" to start searching "
          "from your home directory.  Click OK to search.  The results will appear in a new "
          "window."},
    {200, "Select files and use options in the File menu to run, copy, move, delete, or get info "
          "on the item.  You can copy a file or directory listed in the find window to the "
          "directory displayed in the main window by dragging the list item to the file display "
          "in the main window.  Use the middle button to darg and drop."},
    {400, "This function creates a new subdirectory of the current directory.  Permissions can "
          "be set using the toggle buttons.  Remember that you must have Read and Execute "
          "permissions to list a directory."},
    // Numbers without a text of their own.
    {11, "No help is available for this topic."},
    {0, "No help is available for this topic."},
    {103, "No help is available for this topic."},
    {9999, "No help is available for this topic."},
};

} // namespace

TEST(TopicHelp, EveryTopicShowsItsTextExactly) {
    // Windows already standing are counted first, so the final check only asks that every window
    // this loop opened is gone again.
    size_t standing = popups("help_shell").size();
    for (const topic_case& c : topic_cases) {
        // Tags each failure with the topic number. An ASSERT failure still ends the whole loop.
        SCOPED_TRACE(c.topic);
        Widget shell = open_topic(c.topic);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell_title(shell), "quorvel: Help!");
        EXPECT_EQ(help_text_of(shell, "help_form"), c.text);
        // Closing each window before the next keeps opens_one's diff down to one new shell per
        // topic.
        press(named(shell, "help_form.help_ok"));
        EXPECT_FALSE(stands(shell, "help_shell")) << "Close destroys the window";
    }
    EXPECT_EQ(popups("help_shell").size(), standing);
}

TEST(TopicHelp, WindowWidgetsAndLayout) {
    // 105 is the longest text: it must still show whole, wrapped, with no horizontal bar.
    Widget shell = open_topic(105);
    expect_help_window(shell, "help_form", "help_ok", 175, 150);
    Widget button = named(shell, "help_form.help_ok");
    ASSERT_NE(button, nullptr);
    Position x = 0;
    XtVaGetValues(button, XmNx, &x, nullptr);
    // x of 0 together with width 400 means the button covers the full form width that
    // expect_help_window checked.
    EXPECT_EQ(x, 0) << "the Close button spans the form";
    EXPECT_EQ(width_of(button), 400);
}

TEST(TopicHelp, EachCallOpensAnIndependentWindow) {
    size_t standing = popups("help_shell").size();
    // The same topic twice must give two shells, not reuse the first.
    Widget first = open_topic(5);
    Widget second = open_topic(5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    press(named(first, "help_form.help_ok"));
    EXPECT_FALSE(stands(first, "help_shell"));
    ASSERT_TRUE(stands(second, "help_shell"));
    // topic_text comes from the program's own table, so this checks the survivor still holds its
    // text after its sibling is destroyed.
    EXPECT_EQ(help_text_of(second, "help_form"), topic_text(5));
    close_by_window_manager(second);
    EXPECT_FALSE(stands(second, "help_shell"))
        << "a close by the window manager destroys the window";
    // Both windows closed, by button and by window manager, brings the count back to where it
    // started.
    EXPECT_EQ(popups("help_shell").size(), standing);
}

TEST(GeneralHelp, MenuOpensANewWindowEachTime) {
    // Goes through the menu entry rather than calling GeneralHelp, so the menu wiring is tested
    // too.
    Widget first = opens_one("ghelp_shell", [] { activate_menu_item("help_general"); });
    Widget second = opens_one("ghelp_shell", [] { activate_menu_item("help_general"); });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The general window's form is 400 by 400, with a 375-high text.
    expect_help_window(first, "ghelp_form", "ghelp_ok", 400, 375);
    // Asked for 200 wide, the button is stretched by its attachments across the form.
    EXPECT_EQ(width_of(named(first, "ghelp_form.ghelp_ok")), 400);
    EXPECT_EQ(help_text_of(first, "ghelp_form"), general_help_text);
    EXPECT_EQ(help_text_of(second, "ghelp_form"), general_help_text);

    // Closing the second window first shows Close acts on its own window and not on the most
    // recent or the first one.
    press(named(second, "ghelp_form.ghelp_ok"));
    EXPECT_FALSE(stands(second, "ghelp_shell"));
    EXPECT_TRUE(stands(first, "ghelp_shell"));
    close_by_window_manager(first);
    EXPECT_FALSE(stands(first, "ghelp_shell"));
}

TEST(GeneralHelp, TextCannotBeEdited) {
    // The ASSERT_EQ of one shell below needs no general help window standing at the start; the
    // test before closes both of its own.
    GeneralHelp();
    pump();
    std::vector<Widget> shells = popups("ghelp_shell");
    ASSERT_EQ(shells.size(), 1u);
    Widget text = named(shells[0], "ghelp_form.ghelpSW.ghelp");
    ASSERT_NE(text, nullptr);
    // Puts the caret at a known spot, so any insertion would change the text compared whole
    // afterwards.
    XmTextSetInsertionPosition(text, 0);
    std::string before = text_value(text);
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = XtDisplay(text);
    key.window = XtWindow(text);
    key.keycode = XKeysymToKeycode(key.display, XK_a);
    String params[] = {const_cast<char*>("a")};
    // self-insert is the Text action bound to printable keys; with the widget not editable, it
    // must leave the value as it was.
    XtCallActionProc(text, "self-insert", reinterpret_cast<XEvent*>(&key), params, 0);
    pump();
    EXPECT_EQ(text_value(text), before) << "a key typed into the help text changes nothing";
}

struct warning_case {
    int code;
    // The line count equals the number of "\n" plus one.
    const char* message; // "\n" between the lines of a two-line message
    int lines;
};

// Codes 0, 18 and -3 fall back to the same sentence that code 2 shows as its own.
const warning_case warning_cases[] = {
    {1, "You don't have permission to read that.", 1},
    {2, "That can't be done.", 1},
    {3, "You don't have permission to run that program.", 1},
    {4, "You don't have permission to delete that.", 1},
    {5, "You don't have permission to enter that directory.", 1},
    {6, "Can't find one of the specified files.", 1},
    {7, "That is not an executable file.", 1},
    {8, "Cannot move or copy that file:\nCan't read source file.", 2},
    {9, "Cannot move or copy that file:\nCan't write to destination file.", 2},
    {10, "Operation failed!", 1},
    {11, "Cannot move that file:\nCan't remove the source file.", 2},
    {12, "SMB server is not running.\nStart SMB server before making changes.", 2},
    {13, "That's not a directory.", 1},
    {14, "That file or directory doesn't exist.", 1},
    {15, "You don't have permission to write in this directory.", 1},
    {16, "A file or directory with that name already exists.", 1},
    {17, "The find command could not be started.", 1},
    {0, "That can't be done.", 1},
    {18, "That can't be done.", 1},
    {-3, "That can't be done.", 1},
};

TEST(Warning, EveryCodeShowsItsMessageWithOkAndHelpOnly) {
    for (const warning_case& c : warning_cases) {
        SCOPED_TRACE(c.code);
        Widget shell = open_warning(c.code);
        ASSERT_NE(shell, nullptr);
        // Warnings use a dialog shell, unlike the plain vendor shells of the help and About
        // windows.
        EXPECT_TRUE(XmIsDialogShell(shell));
        EXPECT_EQ(shell_title(shell), "quorvel: Can't do that");
        Widget box = warning_box(shell);
        ASSERT_NE(box, nullptr);
        unsigned char type = 0;
        XtVaGetValues(box, XmNdialogType, &type, nullptr);
        EXPECT_EQ(type, XmDIALOG_WARNING);
        EXPECT_EQ(message_text(box), c.message);
        // The expected line count is compared separately from the text, so a message built from
        // two strings joined wrongly also shows.
        EXPECT_EQ(line_count(box, XmNmessageString), c.lines);
        Widget cancel = XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
        Widget ok = XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON);
        Widget help = XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON);
        // Cancel still exists in every message box; the rule is that it is unmanaged, while OK and
        // Help are managed.
        EXPECT_FALSE(XtIsManaged(cancel));
        EXPECT_TRUE(XtIsManaged(ok));
        EXPECT_TRUE(XtIsManaged(help));
        EXPECT_EQ(label_text(ok), "OK");
        EXPECT_EQ(label_text(help), "Help");
        EXPECT_TRUE(viewable(shell));
        // OK must destroy the shell; a hidden one would still appear in the list and fail stands.
        press(ok);
        EXPECT_FALSE(stands(shell, "nocando_warning_popup"))
            << "OK destroys the warning and its shell";
    }
}

TEST(Warning, HelpOpensTopicWindowsThatOutliveTheWarning) {
    Widget shell = open_warning(5);
    ASSERT_NE(shell, nullptr);
    Widget help = XmMessageBoxGetChild(warning_box(shell), XmDIALOG_HELP_BUTTON);
    // Pressing Help twice gives two topic windows, just as direct HelpTopic calls do.
    Widget first = opens_one("help_shell", [&] { press(help); });
    Widget second = opens_one("help_shell", [&] { press(help); });
    ASSERT_TRUE(stands(shell, "nocando_warning_popup")) << "Help leaves the warning open";
    for (Widget w : {first, second}) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(help_text_of(w, "help_form"), topic_text(5));
    }
    EXPECT_NE(first, second);
    // Looks the OK button up again through the box, which is still alive after the two Help
    // presses.
    press(XmMessageBoxGetChild(warning_box(shell), XmDIALOG_OK_BUTTON));
    EXPECT_FALSE(stands(shell, "nocando_warning_popup"));
    // The topic windows are not children of the warning's shell, so destroying the warning leaves
    // them standing.
    EXPECT_TRUE(stands(first, "help_shell"));
    EXPECT_TRUE(stands(second, "help_shell"));
    EXPECT_TRUE(viewable(first));
}

TEST(Warning, HelpOfACodeWithoutTopicTextSaysSo) {
    // Code 11 has its own warning text but no topic text. Code 18 has neither. Both must open the
    // fallback help.
    for (int code : {11, 18}) {
        SCOPED_TRACE(code);
        Widget shell = open_warning(code);
        ASSERT_NE(shell, nullptr);
        Widget help = XmMessageBoxGetChild(warning_box(shell), XmDIALOG_HELP_BUTTON);
        Widget topic = opens_one("help_shell", [&] { press(help); });
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(help_text_of(topic, "help_form"), "No help is available for this topic.");
    }
}

TEST(Warning, SeveralStandAtOnceAndTheWindowManagerCloseDestroysOne) {
    Widget first = open_warning(14);
    Widget second = open_warning(3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Closing the first of two warnings from the window manager must touch only that one. The
    // second keeps the message of code 3.
    close_by_window_manager(first);
    EXPECT_FALSE(stands(first, "nocando_warning_popup"))
        << "closed by the window manager: destroyed, not hidden";
    EXPECT_TRUE(stands(second, "nocando_warning_popup"));
    EXPECT_EQ(message_text(warning_box(second)), "You don't have permission to run that program.");
}

TEST(About, MenuOpensPictureTitleAndCredits) {
    // Opened through the menu entry; the next test calls HelpAbout directly.
    Widget shell = opens_one("about_shell", [] { activate_menu_item("help_about"); });
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(XtClass(shell), vendorShellWidgetClass);
    EXPECT_EQ(shell_title(shell), "quorvel: About this program");
    EXPECT_TRUE(viewable(shell));
    Widget form = named(shell, "about_form");
    ASSERT_NE(form, nullptr);
    Widget picture = named(form, "about_l1");
    Widget title = named(form, "about_l2");
    Widget credits = named(form, "about_l3");
    Widget close = named(form, "about_close");
    ASSERT_TRUE(picture && title && credits && close);
    std::vector<std::string> order;
    // Compares the names in the order live_children gives them, so an extra or missing child also
    // fails.
    for (Widget w : live_children(form))
        order.push_back(XtName(w));
    EXPECT_EQ(order, (std::vector<std::string>{"about_l1", "about_l2", "about_l3", "about_close"}));

    label_picture shown = picture_of(picture);
    EXPECT_EQ(shown.type, XmPIXMAP);
    ASSERT_NE(shown.shown, 0u);
    // The insensitive pixmap is the same as the shown one, so the picture looks the same when
    // insensitive.
    EXPECT_EQ(shown.insensitive, shown.shown);
    EXPECT_EQ(shown.width, 61u);
    EXPECT_EQ(shown.height, 61u);

    EXPECT_EQ(label_text(title), "Ostrel's File Manager");
    // Fixed height 60 with a single line keeps the title a fixed band beside the 61-high picture.
    EXPECT_EQ(line_count(title, XmNlabelString), 1);
    EXPECT_EQ(height_of(title), 60);
    std::string credit_text = label_text(credits);
    EXPECT_EQ(line_count(credits, XmNlabelString), 4);
    // Four lines means three newlines; both are checked, so a trailing newline or an empty line
    // fails one of them.
    EXPECT_EQ(std::count(credit_text.begin(), credit_text.end(), '\n'), 3);
    EXPECT_NE(credit_text.find("quorvel developers"), std::string::npos);
    EXPECT_NE(credit_text.find("README"), std::string::npos);
    // No contact detail may appear in the credits: no mail sign and no web link.
    for (const char* invented : {"@", "http", "www"})
        EXPECT_EQ(credit_text.find(invented), std::string::npos) << invented;
    EXPECT_EQ(label_text(close), "Close");

    // Credits hang under the picture, not the title; Close hangs under the credits and is pinned
    // to the bottom of the form.
    attachments p = attachments_of(picture), t = attachments_of(title), c = attachments_of(credits),
                b = attachments_of(close);
    EXPECT_EQ(p.top, XmATTACH_FORM);
    EXPECT_EQ(p.left, XmATTACH_FORM);
    EXPECT_EQ(t.top, XmATTACH_FORM);
    EXPECT_EQ(t.left, XmATTACH_WIDGET);
    EXPECT_EQ(t.left_widget, picture);
    EXPECT_EQ(t.right, XmATTACH_FORM);
    EXPECT_EQ(c.top, XmATTACH_WIDGET);
    EXPECT_EQ(c.top_widget, picture);
    EXPECT_EQ(c.left, XmATTACH_FORM);
    EXPECT_EQ(c.right, XmATTACH_FORM);
    EXPECT_EQ(b.top, XmATTACH_WIDGET);
    EXPECT_EQ(b.top_widget, credits);
    EXPECT_EQ(b.left, XmATTACH_FORM);
    EXPECT_EQ(b.right, XmATTACH_FORM);
    EXPECT_EQ(b.bottom, XmATTACH_FORM);

    // Everything stands where the attachments put it: the title right of the picture, the
    // credits under it, Close at the bottom, nothing outside the form.
    auto geometry = [](Widget w) {
        // Position is signed and Dimension unsigned; both are widened into int, so the sums below
        // cannot wrap.
        Position wx = 0, wy = 0;
        Dimension ww = 0, wh = 0;
        XtVaGetValues(w, XmNx, &wx, XmNy, &wy, XmNwidth, &ww, XmNheight, &wh, nullptr);
        return std::array<int, 4>{wx, wy, ww, wh};
    };
    auto pg = geometry(picture), tg = geometry(title), cg = geometry(credits), bg = geometry(close),
         fg = geometry(form);
    // For example, a picture at x 0 and 61 wide means the title starts at x 61 or later.
    EXPECT_GE(tg[0], pg[0] + pg[2]);
    EXPECT_GE(cg[1], pg[1] + pg[3]);
    EXPECT_GE(bg[1], cg[1] + cg[3]);
    // Equality, not <=, so the bottom attachment must leave no gap under Close.
    EXPECT_EQ(bg[1] + bg[3], fg[3]);
    EXPECT_LE(tg[0] + tg[2], fg[2]);
}

TEST(About, EachWindowHasItsOwnPictureAndClosesAlone) {
    Widget first = opens_one("about_shell", [] { HelpAbout(); });
    Widget second = opens_one("about_shell", [] { HelpAbout(); });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Pixmap p1 = 0, p2 = 0;
    XtVaGetValues(named(first, "about_form.about_l1"), XmNlabelPixmap, &p1, nullptr);
    XtVaGetValues(named(second, "about_form.about_l1"), XmNlabelPixmap, &p2, nullptr);
    // Different pixmap IDs show each window made its own picture instead of sharing one.
    EXPECT_NE(p1, p2);
    press(named(first, "about_form.about_close"));
    EXPECT_FALSE(stands(first, "about_shell"));
    ASSERT_TRUE(stands(second, "about_shell"));
    close_by_window_manager(second);
    EXPECT_FALSE(stands(second, "about_shell"));

    // Both pictures went with their windows: asking the server about them now fails.
    static int errors = 0;
    errors = 0;
    XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) -> int { return ++errors; });
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // Each query on a freed pixmap should produce one X error, so two freed pixmaps give 2.
    XGetGeometry(XtDisplay(top_level), p1, &root, &x, &y, &w, &h, &border, &depth);
    XGetGeometry(XtDisplay(top_level), p2, &root, &x, &y, &w, &h, &border, &depth);
    // X errors come back asynchronously. XSync makes them arrive while the counting handler is
    // still installed, before the old one returns.
    XSync(XtDisplay(top_level), False);
    XSetErrorHandler(old);
    EXPECT_EQ(errors, 2);
}

// A help window is read beside the work: while one stands, the main window and a dialog
// that was already open keep taking the pointer, and the help window takes it too.
TEST(HelpWindows, TakeNoGrabSoTheMainWindowAndAnOpenDialogStayUsable) {
    // `close` is the path from the shell down to its close button. `open` creates the window,
    // either directly or through a menu entry.
    struct help_case {
        const char* shell;
        const char* title;
        const char* close; // below the shell
        std::function<void()> open;
    };
    const std::vector<help_case> cases = {
        {"help_shell", "quorvel: Help!", "help_form.help_ok",
         [] { HelpTopic(nullptr, number(5), nullptr); }},
        {"ghelp_shell", "quorvel: Help!", "ghelp_form.ghelp_ok",
         [] { activate_menu_item("help_general"); }},
        {"about_shell", "quorvel: About this program", "about_form.about_close",
         [] { activate_menu_item("help_about"); }},
    };
    for (const help_case& c : cases) {
        SCOPED_TRACE(c.shell);
        // A fresh Find dialog each round stands for any dialog already open when help appears.
        Widget find = opens_one("find_qshell", [] { activate_menu_item("file_find"); });
        ASSERT_NE(find, nullptr);
        Widget find_board = named(find, "find_bb");
        ASSERT_TRUE(takes_buttons(find_board));
        // check_popup_shell gets the title each kind of window should carry.
        Widget help = opens_one(c.shell, c.open);
        check_popup_shell(help, c.title);
        EXPECT_TRUE(main_window_takes_buttons());
        // If the help window took a grab, the Find dialog's board would stop taking buttons here.
        EXPECT_TRUE(takes_buttons(find_board)) << "the Find dialog opened before stays usable";
        Widget close = named(help, c.close);
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(takes_buttons(close)) << "the help window itself takes the pointer";
        // Closes everything, so the next round's opens_one sees exactly one new Find dialog and
        // one new help window.
        close_every_window();
    }
}
