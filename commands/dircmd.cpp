#include "commands/dircmd.h"

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/permission.h"
#include "commands/permission_toggles.h"
#include "messages/errormsg.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/visible.h"

#include <Xm/RowColumn.h>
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

// One Goto dialog: its shell and the field its OK and Enter read.
struct goto_dialog {
    Widget shell = nullptr;
    Widget field = nullptr;
};

// The columns stand side by side, one for each class, below the name field.
constexpr Position column_x[3] = {0, 100, 200};
constexpr Position columns_y = 120;

void add_permission_columns(create_dialog* dlg, Widget board) {
    size_t next = 0;
    for (size_t c = 0; c < 3; ++c) {
        const permission_class& cls = permission_classes[c];
        ResourceList r;
        r.add(XmNorientation, XmVERTICAL).at(column_x[c], columns_y);
        Widget rc = r.create_managed(cls.rc_name, xmRowColumnWidgetClass, board);
        // The toggles show the preset without running toggleCB.
        std::array<Widget, 3> toggles = add_permission_toggles(rc, cls, dlg->mode);
        for (size_t k = 0; k < toggles.size(); ++k) {
            create_dialog::toggle_ref& ref = dlg->toggles[next++];
            ref.dialog = dlg;
            ref.bit = cls.bits[k];
            XtAddCallback(toggles[k], XmNvalueChangedCallback, toggleCB, &ref);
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
    if (stat(dir.c_str(), &st) != 0) return warn_directory_unwritable;
    return IsWritable(st) ? 0 : warn_directory_unwritable;
}

int create_subdirectory(const std::string& dir, const std::string& name, mode_t mode) {
    // No special case for the root: "//name" names the same place as "/name".
    std::string path = dir + "/" + name;
    if (mkdir(path.c_str(), mode) != 0 && errno == EEXIST) return warn_name_exists;
    return 0;
}

int goto_check(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == EACCES ? warn_cannot_enter : warn_does_not_exist;
    if (!IsReadable(st)) return warn_cannot_enter;
    if (!S_ISDIR(st.st_mode)) return warn_not_a_directory;
    return 0;
}

void dir_create_func() {
    if (int code = create_check(current_wd)) {
        NoCanDo(code);
        return;
    }
    auto* dlg = new create_dialog;
    dlg->mode = dir_create_preset;
    Widget shell = dialog_shell("dir_shell", "Create New Subdirectory", 320, 290);
    dlg->shell = shell;
    free_with_shell(shell, dlg);

    Widget bb = fixed_board("dir_bb", shell, 320, 290);
    label_at("dir_l1", bb, "Current directory:", 10, 0);
    label_at("dir_l2", bb, visible_path(current_wd), 10, 30);
    label_at("dir_l3", bb, "Name of new subdirectory:", 10, 60);
    dlg->name_field = text_field_at("dir_c_tf", bb, 5, 85, 300);
    focus_first(bb, dlg->name_field);
    XtAddCallback(dlg->name_field, XmNactivateCallback, dir_createCB, dlg);
    add_permission_columns(dlg, bb);
    Widget create = button_at("Create", bb, 20, 250, 80, 30);
    XtAddCallback(create, XmNactivateCallback, dir_createCB, dlg);
    Widget cancel = button_at("Cancel", bb, 120, 250, 80, 30);
    XtAddCallback(cancel, XmNactivateCallback, chdir_goto_cancelCB, shell);
    Widget help = button_at("Help", bb, 220, 250, 80, 30);
    XtAddCallback(help, XmNactivateCallback, chdir_goto_cancelCB, shell);
    dialog_keys(bb, create, cancel);

    XtPopup(shell, XtGrabNone);
}

void dir_createCB(Widget, XtPointer client, XtPointer) {
    auto* dlg = static_cast<create_dialog*>(client);
    if (dialog_closing(dlg->shell)) return; // Return in the field, then the default button
    // Everything the command needs is taken first: outside an event dispatch the
    // destruction happens at once and takes dlg with it.
    std::string name = text_field_value(dlg->name_field);
    mode_t mode = dlg->mode;
    close_dialog(dlg->shell);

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

void chdir_goto_cancelCB(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}

void chdir_goto() {
    auto* dlg = new goto_dialog;
    dlg->shell = dialog_shell("goto_shell", "Change directory", 280, 125);
    free_with_shell(dlg->shell, dlg);
    Widget bb = fixed_board("goto_bb", dlg->shell, 280, 125);
    label_at("goto_label", bb, "Change to this directory:", 5, 5);
    dlg->field = text_field_at("goto_tf", bb, 5, 35, 260);
    focus_first(bb, dlg->field);
    XtAddCallback(dlg->field, XmNactivateCallback, chdir_goto_okCB, dlg);
    Widget ok = button_at("OK", bb, 25, 80, 60, 30);
    XtAddCallback(ok, XmNactivateCallback, chdir_goto_okCB, dlg);
    Widget cancel = button_at("Cancel", bb, 110, 80, 60, 30);
    XtAddCallback(cancel, XmNactivateCallback, chdir_goto_cancelCB, dlg->shell);
    Widget help = button_at("Help", bb, 195, 80, 60, 30);
    XtAddCallback(help, XmNactivateCallback, chdir_goto_cancelCB, dlg->shell);
    dialog_keys(bb, ok, cancel);
    XtPopup(dlg->shell, XtGrabNone);
}

void chdir_goto_okCB(Widget, XtPointer client, XtPointer) {
    auto* dlg = static_cast<goto_dialog*>(client);
    if (dialog_closing(dlg->shell)) return; // Return in the field, then the default button
    // Taken before the shell goes: outside an event dispatch it takes dlg with it at once.
    std::string path = text_field_value(dlg->field);
    close_dialog(dlg->shell);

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
