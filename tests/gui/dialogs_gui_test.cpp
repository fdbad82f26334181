// The dialog kit, and the keyboard focus of every dialog with a text field right after it
// opens.
#include "tests/gui/harness.h" // first: see there

#include "commands/dircmd.h"
#include "commands/filecmd.h"
#include "commands/findfile.h"
#include "messages/errormsg.h"
#include "support/dialogs.h"
#include "support/xmholders.h"

#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <functional>
#include <string>
#include <unistd.h>

namespace {

// What a window manager does when a new window appears: it gives it the input focus. The
// widget holding the focus inside the shell is then the one typing reaches.
Widget focus_after_opening(Widget shell) {
    // A null shell gives null, so the caller's comparison with the wanted field fails as a plain
    // mismatch.
    if (!shell) return nullptr;
    pump();
    Display* dpy = XtDisplay(shell);
    XWindowAttributes attrs{};
    // Waits up to 200 rounds for the shell's window to become viewable, because XSetInputFocus on
    // a window that is not viewable fails with a BadMatch error. The focus is set after mapping or
    // once the rounds run out.
    for (int i = 0; i < 200; ++i) {
        XGetWindowAttributes(dpy, XtWindow(shell), &attrs);
        if (attrs.map_state == IsViewable) break;
        pump();
    }
    // The focus goes to the shell's own window, as a window manager gives it; the toolkit then
    // passes it to the widget it chooses inside. RevertToParent sends it to the parent if the
    // window later stops being viewable.
    XSetInputFocus(dpy, XtWindow(shell), RevertToParent, CurrentTime);
    pump();
    // XmGetFocusWidget names the widget Motif keyboard traversal has the focus on within this
    // shell, or null.
    return XmGetFocusWidget(shell);
}

// Heap record for free_with_shell. Its destructor sets the flag it points at, so the flag turning
// true shows the record was deleted. The flag must outlive the record.
struct probe_record {
    bool* gone;
    ~probe_record() { *gone = true; }
};

// Checks that a kit shell is a vendor shell but not an application shell, that it pops up from
// top_level, and that its delete response is XmDESTROY. It also checks that a record tied to the
// shell with free_with_shell lives while the shell stands and is deleted once a window-manager
// close destroys the shell.
TEST(DialogKit, ShellIsAPopUpOfTheTopLevelThatAWindowManagerCloseDestroys) {
    Widget shell = dialog_shell("kit_shell", "Kit title", 210, 110);
    EXPECT_EQ(XtParent(shell), top_level);
    EXPECT_TRUE(XtIsVendorShell(shell));
    EXPECT_FALSE(XtIsApplicationShell(shell));
    EXPECT_EQ(shell_title(shell), "Kit title");
    unsigned char response = 0;
    // XmDESTROY is the delete response that makes a window-manager close destroy the shell rather
    // than only unmap it.
    XtVaGetValues(shell, XmNdeleteResponse, &response, nullptr);
    EXPECT_EQ(response, XmDESTROY);

    bool gone = false;
    free_with_shell(shell, new probe_record{&gone});
    Widget board = fixed_board("kit_bb", shell, 210, 110);
    button_at("OK", board, 10, 10, 60, 30);
    XtPopup(shell, XtGrabNone);
    pump();
    // The shell keeps the 210 by 110 passed to dialog_shell; the board is made the same size and
    // the button lies well inside it.
    EXPECT_EQ(width_of(shell), 210);
    EXPECT_EQ(height_of(shell), 110);
    // Popping up and pumping must not free the record; only the shell's destruction may.
    EXPECT_FALSE(gone);

    close_by_window_manager(shell);
    EXPECT_TRUE(gone) << "the record goes with the shell";
    // No pop-up named kit_shell is left after the close.
    EXPECT_TRUE(popups("kit_shell").empty());
}

namespace {

// The process a window says it belongs to (_NET_WM_PID), or -1; and the machine
// (WM_CLIENT_MACHINE), or "".
long window_pid(Widget shell) {
    // Asks for one 32-bit CARDINAL item of _NET_WM_PID. A failed call, no buffer, any count but 1
    // or another format all leave pid at -1.
    Display* dpy = XtDisplay(shell);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, XtWindow(shell), XInternAtom(dpy, "_NET_WM_PID", False), 0, 1,
                           False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    // Freed whenever Xlib returned a buffer, also when the checks above rejected its contents.
    if (data) XFree(data);
    return pid;
}

std::string window_machine(Widget shell) {
    XTextProperty text{};
    std::string out;
    // XGetWMClientMachine returns zero when WM_CLIENT_MACHINE is absent, and the result is then
    // the empty string. Otherwise the value is copied as a byte string.
    if (XGetWMClientMachine(XtDisplay(shell), XtWindow(shell), &text) && text.value)
        out = reinterpret_cast<const char*>(text.value);
    // text starts zeroed, so value is non-null only when Xlib filled it, and only such a buffer is
    // freed.
    if (text.value) XFree(text.value);
    return out;
}

} // namespace

// Each case opens or picks a shell and checks that its window carries this process's pid and the
// name gethostname gives.
TEST(DialogKit, EveryShellNamesItsProcessAndMachine) {
    std::vector<char> host(256, '\0');
    // size() - 1 is passed, so the last of the 256 bytes stays zero even if gethostname truncates
    // without terminating.
    ASSERT_EQ(gethostname(host.data(), host.size() - 1), 0);
    struct shell_case {
        const char* what;
        std::function<Widget()> open;
    };
    const shell_case cases[] = {
        {"the main window", [] { return top_level; }},
        {"a pop-up shell of the dialog kit",
         [] {
             // Opens a Create dialog; its shell is taken to be the newest pop-up.
             dir_create_func();
             pump();
             std::vector<Widget> shells = popups();
             return shells.empty() ? nullptr : shells.back();
         }},
        {"the dialog shell of a message box",
         [] {
             // Shows a message box; its dialog shell is then the newest pop-up.
             NoCanDo(3);
             pump();
             std::vector<Widget> shells = popups();
             return shells.empty() ? nullptr : shells.back();
         }},
    };
    for (const shell_case& c : cases) {
        SCOPED_TRACE(c.what);
        Widget shell = c.open();
        ASSERT_NE(shell, nullptr);
        // The properties live on the window, so the shell must be realized before they are read.
        ASSERT_TRUE(XtIsRealized(shell));
        EXPECT_EQ(window_pid(shell), static_cast<long>(getpid()));
        EXPECT_EQ(window_machine(shell), std::string(host.data()));
    }
}

// A Cancel button wired to destroy_shell_CB with the shell as client data. Clicking it must delete
// the tied record just as a window-manager close does.
TEST(DialogKit, RecordGoesWhenTheShellIsDestroyedByItsOwnButton) {
    Widget shell = dialog_shell("kit_shell", "Kit");
    bool gone = false;
    free_with_shell(shell, new probe_record{&gone});
    Widget board = fixed_board("kit_bb", shell, 100, 50);
    Widget cancel = button_at("Cancel", board, 0, 0, 60, 30);
    XtAddCallback(cancel, XmNactivateCallback, destroy_shell_CB, shell);
    XtPopup(shell, XtGrabNone);
    pump();
    click(cancel);
    pump();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(popups("kit_shell").empty());
}

TEST(DialogKit, CloseFindsTheShellOfAnyWidgetOfTheDialog) {
    // A kit dialog: its board, a button on it and the shell itself all lead to the shell.
    Widget shell = dialog_shell("kit_shell", "Kit");
    Widget board = fixed_board("kit_bb", shell, 100, 50);
    Widget button = button_at("Close", board, 0, 0, 60, 30);
    // A toolkit message box: its shell is the dialog shell made as its parent.
    Widget box = XmCreateMessageDialog(top_level, const_cast<char*>("kit_box"), nullptr, 0);
    Widget box_shell = XtParent(box);
    ASSERT_TRUE(XmIsDialogShell(box_shell));
    struct found {
        Widget from, shell;
    };
    // Board, button and the shell itself lead to the kit shell, and the box and its parent lead to
    // the dialog shell. Null maps to null.
    for (const found& f :
         {found{shell, shell}, found{board, shell}, found{button, shell}, found{box, box_shell},
          found{box_shell, box_shell}, found{nullptr, nullptr}}) {
        SCOPED_TRACE(f.from ? XtName(f.from) : "null");
        EXPECT_EQ(shell_of(f.from), f.shell);
    }

    // The one close callback, from a button of each: the client value names the dialog, or
    // with none the widget the callback runs for does.
    bool kit_gone = false, box_gone = false;
    free_with_shell(shell, new probe_record{&kit_gone});
    // This record is tied to the box widget, not its shell. It still goes when the shell is
    // destroyed, since destroying a widget destroys its children.
    free_with_shell(box, new probe_record{&box_gone});
    // Client data is the board, not the shell, so the callback must find the shell from the widget
    // it is given.
    XtAddCallback(button, XmNactivateCallback, destroy_shell_CB, board);
    XtAddCallback(box, XmNokCallback, destroy_shell_CB, nullptr);
    XtPopup(shell, XtGrabNone);
    XtManageChild(box);
    pump();
    click(button);
    pump();
    EXPECT_TRUE(kit_gone);
    EXPECT_TRUE(popups("kit_shell").empty());
    // The OK button is the one the toolkit made inside the box; its click runs the box's
    // okCallback list.
    click(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
    pump();
    EXPECT_TRUE(box_gone);
    // XmCreateMessageDialog names the dialog shell it makes after the child with "_popup"
    // appended, hence the name looked for.
    EXPECT_TRUE(popups("kit_box_popup").empty()) << "the box's dialog shell goes too";
}

TEST(DialogKit, ChildrenStayWhereAndAsLargeAsTheyArePut) {
    Widget shell = dialog_shell("kit_shell", "Kit", 300, 120);
    Widget board = fixed_board("kit_bb", shell, 300, 120);
    // The text holds a backslash followed by n, two characters rather than a newline, and
    // label_text must return them unchanged.
    Widget label = label_at("kit_label", board, "A label: with\\n", 7, 9);
    Widget field = text_field_at("kit_tf", board, 5, 35, 260, "start value");
    // Made without initial text, so its value reads back as the empty string.
    Widget empty = text_field_at("kit_tf2", board, 5, 70, 100);
    Widget toggle = toggle_at("kit_toggle", board, "Toggle", 150, 5, true);
    // A label wider than the button: the button keeps the size it was given.
    Widget wide = button_at("kit_wide", board, 200, 80, 40, 0, "A much longer label");
    // Given no label argument, the button shows its own name, as the checks below expect.
    Widget named_button = button_at("Named", board, 250, 80, 45, 30);
    // A child reaching beyond the board does not make it grow.
    button_at("kit_far", board, 290, 110, 90, 40);
    XtPopup(shell, XtGrabNone);
    pump();

    EXPECT_EQ(XtParent(board), shell);
    EXPECT_TRUE(XmIsBulletinBoard(board));
    // The board stays 300 by 120, though kit_far reaches to 290 + 90 = 380 across and 110 + 40 =
    // 150 down.
    EXPECT_EQ(width_of(board), 300);
    EXPECT_EQ(height_of(board), 120);
    struct placed {
        Widget w;
        Position x, y;
    };
    for (const placed& p :
         {placed{label, 7, 9}, placed{field, 5, 35}, placed{empty, 5, 70}, placed{toggle, 150, 5},
          placed{wide, 200, 80}, placed{named_button, 250, 80}}) {
        SCOPED_TRACE(XtName(p.w));
        Position x = -1, y = -1;
        XtVaGetValues(p.w, XmNx, &x, XmNy, &y, nullptr);
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
    }
    EXPECT_EQ(label_text(label), "A label: with\\n");
    EXPECT_EQ(text_value(field), "start value");
    // Two helpers reading the same field must agree.
    EXPECT_EQ(text_field_value(field), "start value");
    EXPECT_EQ(text_field_value(empty), "");
    EXPECT_EQ(width_of(field), 260);
    EXPECT_EQ(XmToggleButtonGetState(toggle), True);
    EXPECT_EQ(label_text(toggle), "Toggle");
    EXPECT_EQ(width_of(wide), 40);
    EXPECT_GT(height_of(wide), 0) << "a height of 0 keeps the height the label needs";
    EXPECT_EQ(label_text(wide), "A much longer label");
    EXPECT_EQ(label_text(named_button), "Named");
    EXPECT_EQ(width_of(named_button), 45);
    EXPECT_EQ(height_of(named_button), 30);
    // Destroyed so later tests do not meet this kit_shell among the pop-ups.
    XtDestroyWidget(shell);
}

TEST(DialogKit, TogglesStartAsGivenWithoutRunningTheirCallbacks) {
    Widget shell = dialog_shell("kit_shell", "Kit");
    Widget board = fixed_board("kit_bb", shell, 100, 100);
    // Placed without coordinates, yet it still starts in the state passed.
    Widget on = toggle_in("on", board, "On", true);
    Widget off = toggle_at("off", board, "Off", 0, 40, false);
    int runs = 0;
    // Adds one to the int its client data points at. Any value-changed run during popup and
    // pumping would show in runs.
    auto count = [](Widget, XtPointer client, XtPointer) { ++*static_cast<int*>(client); };
    XtAddCallback(on, XmNvalueChangedCallback, count, &runs);
    XtPopup(shell, XtGrabNone);
    pump();
    EXPECT_EQ(XmToggleButtonGetState(on), True);
    EXPECT_EQ(XmToggleButtonGetState(off), False);
    EXPECT_EQ(runs, 0);
    XtDestroyWidget(shell);
}

TEST(DialogKit, CompoundStringTextIsTheToolkitsLeftToRightText) {
    std::string text = "untouched";
    // A null compound string gives false and leaves the output string as it was.
    EXPECT_FALSE(xmstring_ltor(nullptr, text));
    EXPECT_EQ(text, "untouched");
    for (const std::string& s :
         {std::string("/tmp/a path"), std::string(""), std::string("bytes \xe9\xff")}) {
        XmStr x = XmStr::simple(s);
        ASSERT_TRUE(xmstring_ltor(x, text)) << s;
        EXPECT_EQ(text, s);
    }
}

// Every dialog with a text field: the field that holds the focus right after the dialog
// opens, found by its place in the dialog.
struct focus_case {
    const char* what;
    std::function<void()> open;
    // Name passed to popups to find the dialog's shell.
    const char* shell;
    const char* field; // path below the shell; for Find the first of two "find_tf"
};

// The Find dialog has two fields named find_tf, so a dotted path cannot pick one. This takes the
// first live child of find_bb with that name, in child order, or null.
Widget first_find_field(Widget shell) {
    for (Widget w : live_children(named(shell, "find_bb")))
        if (std::string(XtName(w)) == "find_tf") return w;
    return nullptr;
}

TEST(DialogFocus, EveryDialogOpensWithTheFocusInItsFirstField) {
    const focus_case cases[] = {
        {"Create", [] { dir_create_func(); }, "dir_shell", "dir_bb.dir_c_tf"},
        {"Goto", [] { chdir_goto(); }, "goto_shell", "goto_bb.goto_tf"},
        {"Find", [] { FindFileDialog(); }, "find_qshell", nullptr},
        {"Copy", [] { CopyFile("/some/path"); }, "cm_shell", "cm_form.source_tf"},
        {"Move", [] { MoveFile(nullptr); }, "cm_shell", "cm_form.source_tf"},
        {"Run", [] { RunUnselectedFile(); }, "rundialog_sh_popup", "rundialog_sh.Text"},
    };
    for (const focus_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counting same-named pop-ups before and after shows exactly one new shell appeared. Copy
        // and Move share cm_shell, so a count is compared rather than emptiness.
        size_t before = popups(c.shell).size();
        c.open();
        std::vector<Widget> shells = popups(c.shell);
        ASSERT_EQ(shells.size(), before + 1);
        Widget shell = shells.back();
        // Null field path: the Find case, found by child order instead.
        Widget want = c.field ? named(shell, c.field) : first_find_field(shell);
        ASSERT_NE(want, nullptr);
        Widget got = focus_after_opening(shell);
        EXPECT_EQ(got, want) << "focus on " << (got ? XtName(got) : "nothing");
        // Each dialog goes before the next case so pop-ups do not pile up across cases.
        XtDestroyWidget(shell);
        pump();
    }
}

} // namespace
