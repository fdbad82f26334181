#include "commands/dircmd.h"

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/permission.h"
#include "messages/errormsg.h"
#include "support/xmholders.h"

#include <X11/Shell.h>
#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <array>
#include <cerrno>
#include <sys/stat.h>

namespace {

// What one Create dialog owns: its widgets and the mode its toggles stand for. Every
// dialog has its own, so several can be open at once and none reads another's field.
// Freed by the shell's destroy callback, however the dialog goes.
struct create_dialog {
    struct toggle_ref {
        create_dialog* dialog = nullptr;
        mode_t bit = 0;
    };
    Widget shell = nullptr;
    Widget name_field = nullptr;
    mode_t mode = dir_create_preset;
    std::array<toggle_ref, 9> toggles{};
};

void free_create_dialog(Widget, XtPointer client, XtPointer) {
    delete static_cast<create_dialog*>(client);
}

Widget popup_shell(const char* name, const char* title, Dimension width, Dimension height) {
    // A close through the window manager destroys the shell, as Cancel does.
    return XtVaCreatePopupShell(name, vendorShellWidgetClass, top_level, XmNtitle, title, XmNwidth,
                                width, XmNheight, height, XmNdeleteResponse, XmDESTROY, nullptr);
}

// Children sit exactly where they are placed: no margins pushing them inwards, and the
// board keeps the shell's size.
Widget fixed_board(const char* name, Widget shell, Dimension width, Dimension height) {
    return XtVaCreateManagedWidget(name, xmBulletinBoardWidgetClass, shell, XmNwidth, width,
                                   XmNheight, height, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                   XmNresizePolicy, XmRESIZE_NONE, nullptr);
}

Widget label_at(const char* name, Widget parent, const std::string& text, Position x, Position y) {
    XmStr s = XmStr::plain(text);
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNlabelString, s.get(), XmNx,
                                   x, XmNy, y, nullptr);
}

Widget text_field_at(const char* name, Widget parent, Position x, Position y, Dimension width) {
    return XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, parent, XmNx, x, XmNy, y, XmNwidth,
                                   width, nullptr);
}

// The button's label is its name.
Widget button_at(const char* name, Widget parent, Position x, Position y, Dimension width,
                 Dimension height) {
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNx, x, XmNy, y,
                                   XmNwidth, width, XmNheight, height, XmNrecomputeSize, False,
                                   nullptr);
}

struct permission_column {
    const char* rc_name;
    const char* heading;
    Position x;
    mode_t read, write, execute;
};

const permission_column permission_columns[] = {
    {"info_rc1", "User", 0, 0400, 0200, 0100},
    {"info_rc2", "Group", 100, 040, 020, 010},
    {"info_rc3", "Others", 200, 04, 02, 01},
};

void add_permission_toggles(create_dialog* dlg, Widget board) {
    size_t next = 0;
    for (const permission_column& col : permission_columns) {
        Widget rc =
            XtVaCreateManagedWidget(col.rc_name, xmRowColumnWidgetClass, board, XmNorientation,
                                    XmVERTICAL, XmNx, col.x, XmNy, 120, nullptr);
        XtVaCreateManagedWidget(col.heading, xmLabelWidgetClass, rc, nullptr);
        const std::pair<const char*, const char*> kinds[] = {
            {"read", "Read"}, {"write", "Write"}, {"execute", "Execute"}};
        const mode_t bits[] = {col.read, col.write, col.execute};
        for (size_t k = 0; k < 3; ++k) {
            create_dialog::toggle_ref& ref = dlg->toggles[next++];
            ref.dialog = dlg;
            ref.bit = bits[k];
            XmStr label = XmStr::plain(kinds[k].second);
            // The initial state is given here, before the callback is added, so that it
            // shows the preset without running toggleCB.
            Widget t = XtVaCreateManagedWidget(kinds[k].first, xmToggleButtonWidgetClass, rc,
                                               XmNlabelString, label.get(), XmNset,
                                               (dlg->mode & ref.bit) ? XmSET : XmUNSET, nullptr);
            XtAddCallback(t, XmNvalueChangedCallback, toggleCB, &ref);
        }
    }
}

} // namespace

mode_t toggled_mode(mode_t mode, mode_t bit, bool set) {
    bit &= 0777;
    return set ? (mode | bit) : (mode ^ bit);
}

int create_check(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return 15;
    return IsWritable(st) ? 0 : 15;
}

int create_subdirectory(const std::string& dir, const std::string& name, mode_t mode) {
    // No special case for the root: "//name" names the same place as "/name".
    std::string path = dir + "/" + name;
    if (mkdir(path.c_str(), mode) != 0 && errno == EEXIST) return 16;
    return 0;
}

int goto_check(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == EACCES ? 5 : 14;
    if (!IsReadable(st)) return 5;
    if (!S_ISDIR(st.st_mode)) return 13;
    return 0;
}

void dir_create_func() {
    if (int code = create_check(current_wd)) {
        NoCanDo(code);
        return;
    }
    auto* dlg = new create_dialog;
    dlg->mode = dir_create_preset;
    Widget shell = popup_shell("dir_shell", "Create New Subdirectory", 320, 290);
    dlg->shell = shell;
    XtAddCallback(shell, XmNdestroyCallback, free_create_dialog, dlg);

    Widget bb = fixed_board("dir_bb", shell, 320, 290);
    label_at("dir_l1", bb, "Current directory:", 10, 0);
    label_at("dir_l2", bb, current_wd, 10, 30);
    label_at("dir_l3", bb, "Name of new subdirectory:", 10, 60);
    dlg->name_field = text_field_at("dir_c_tf", bb, 5, 85, 300);
    // Typing goes to the name field first; otherwise the board gives the focus to its first
    // button, where a blank would press it.
    XtVaSetValues(bb, XmNinitialFocus, dlg->name_field, nullptr);
    XtAddCallback(dlg->name_field, XmNactivateCallback, dir_createCB, dlg);
    add_permission_toggles(dlg, bb);
    Widget create = button_at("Create", bb, 20, 250, 80, 30);
    XtAddCallback(create, XmNactivateCallback, dir_createCB, dlg);
    Widget cancel = button_at("Cancel", bb, 120, 250, 80, 30);
    XtAddCallback(cancel, XmNactivateCallback, chdir_goto_cancelCB, shell);
    Widget help = button_at("Help", bb, 220, 250, 80, 30);
    XtAddCallback(help, XmNactivateCallback, chdir_goto_cancelCB, shell);

    XtPopup(shell, XtGrabNone);
}

void dir_createCB(Widget, XtPointer client, XtPointer) {
    auto* dlg = static_cast<create_dialog*>(client);
    // Everything the command needs is taken first: outside an event dispatch the
    // destruction happens at once and takes dlg with it.
    XtText text(XmTextFieldGetString(dlg->name_field));
    std::string name = text.str();
    mode_t mode = dlg->mode;
    XtDestroyWidget(dlg->shell);

    // The directory current now counts, not the one the dialog showed.
    if (int code = create_subdirectory(current_wd, name, mode)) {
        NoCanDo(code);
        return;
    }
    refresh();
}

void toggleCB(Widget w, XtPointer client, XtPointer) {
    auto* ref = static_cast<create_dialog::toggle_ref*>(client);
    ref->dialog->mode = toggled_mode(ref->dialog->mode, ref->bit, XmToggleButtonGetState(w));
}

void chdir_goto_cancelCB(Widget, XtPointer client, XtPointer) {
    XtDestroyWidget(static_cast<Widget>(client));
}

void chdir_goto() {
    Widget shell = popup_shell("goto_shell", "Change directory", 280, 125);
    Widget bb = fixed_board("goto_bb", shell, 280, 125);
    label_at("goto_label", bb, "Change to this directory:", 5, 5);
    // The field is found again through the shell, so each dialog reads its own.
    Widget field = text_field_at("goto_tf", bb, 5, 35, 260);
    XtVaSetValues(bb, XmNinitialFocus, field, nullptr); // typing starts in the field
    XtAddCallback(field, XmNactivateCallback, chdir_goto_okCB, shell);
    Widget ok = button_at("OK", bb, 25, 80, 60, 30);
    XtAddCallback(ok, XmNactivateCallback, chdir_goto_okCB, shell);
    Widget cancel = button_at("Cancel", bb, 110, 80, 60, 30);
    XtAddCallback(cancel, XmNactivateCallback, chdir_goto_cancelCB, shell);
    Widget help = button_at("Help", bb, 195, 80, 60, 30);
    XtAddCallback(help, XmNactivateCallback, chdir_goto_cancelCB, shell);
    XtPopup(shell, XtGrabNone);
}

void chdir_goto_okCB(Widget, XtPointer client, XtPointer) {
    Widget shell = static_cast<Widget>(client);
    Widget field = XtNameToWidget(shell, "goto_bb.goto_tf");
    XtText text(field ? XmTextFieldGetString(field) : nullptr);
    std::string path = text.str();
    XtDestroyWidget(shell);

    if (int code = goto_check(path)) {
        NoCanDo(code);
        return;
    }
    // A directory that passed the checks but cannot be opened leaves the old list, drawn again.
    load_dir(path.c_str());
    DrawFileArea();
}

void chdir_home() {
    load_dir(home_dir); // null when HOME was unset: nothing loads
    DrawFileArea();
}

void chdir_up() {
    std::string parent = getparent();
    load_dir(parent.c_str());
    DrawFileArea();
}
