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
#include "support/xmholders.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <array>
#include <cerrno>
#include <cstring>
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

void add_permission_columns(create_dialog* dlg, Widget board, Position down) {
    size_t next = 0;
    for (size_t c = 0; c < 3; ++c) {
        const permission_class& cls = permission_classes[c];
        ResourceList r;
        r.add(XmNorientation, XmVERTICAL).at(column_x[c], static_cast<Position>(columns_y + down));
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

Dimension dimension_of(Widget w, const char* resource) {
    Dimension d = 0;
    XtVaGetValues(w, resource, &d, nullptr);
    return d;
}

// Shows `text` in `label` whole within `width` pixels from the label's left edge: broken
// into lines (after a "/" where one is near) when one line would run past. Returns how many
// pixels taller than one line the label became, for what stands below it to move down.
Dimension fit_label_to_width(Widget label, const std::string& text, Dimension width) {
    XmRenderTable fonts = nullptr;
    XtVaGetValues(label, XmNrenderTable, &fonts, nullptr);
    if (!fonts) return 0;
    int frame =
        2 * (dimension_of(label, XmNshadowThickness) + dimension_of(label, XmNhighlightThickness) +
             dimension_of(label, XmNmarginWidth)) +
        dimension_of(label, XmNmarginLeft) + dimension_of(label, XmNmarginRight);
    int room = static_cast<int>(width) - frame;
    if (room < 1) room = 1;
    std::string wrapped = wrap_to_width(text, fonts, static_cast<Dimension>(room));
    if (wrapped == text) return 0;
    Dimension one_line = dimension_of(label, XmNheight);
    XmStr lines = XmStr::lines(wrapped);
    ResourceList r;
    // Lines of a path read from their start, as the one line did.
    r.add(XmNlabelString, lines.get()).add(XmNalignment, XmALIGNMENT_BEGINNING).set_on(label);
    Dimension now = dimension_of(label, XmNheight);
    return now > one_line ? now - one_line : 0;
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

create_outcome create_subdirectory(const std::string& dir, const std::string& name, mode_t mode) {
    // A name is one name: "../x" or "a/b" would make a directory somewhere else than where
    // the dialog says.
    if (name.find('/') != std::string::npos) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + a temporary.
        std::string why = "\"";
        why += visible_path(name);
        why += "\" holds a \"/\": a new directory is made only in the current directory itself.";
        return {warn_operation_failed, why};
    }
    if (name.empty() || name == "." || name == "..") return {warn_name_exists, {}};
    // No special case for the root: "//name" names the same place as "/name".
    std::string path = dir + "/" + name;
    if (mkdir(path.c_str(), mode) == 0) return {};
    int error = errno;
    if (error == EEXIST) return {warn_name_exists, {}};
    std::string detail = "Cannot make " + visible_path(path) + ":\n" + strerror(error);
    if (error == EACCES || error == EPERM || error == EROFS)
        return {warn_directory_unwritable, detail};
    return {warn_operation_failed, detail};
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
    constexpr Dimension width = 320, height = 290;
    Widget shell = dialog_shell("dir_shell", "Create New Subdirectory", width, height);
    dlg->shell = shell;
    free_with_shell(shell, dlg);

    Widget bb = fixed_board("dir_bb", shell, width, height);
    label_at("dir_l1", bb, "Current directory:", 10, 0);
    // A long directory takes as many lines as it needs, and the dialog grows by them, so
    // the person sees where the new directory will be made.
    std::string shown_wd = visible_path(current_wd);
    Widget wd_label = label_at("dir_l2", bb, shown_wd, 10, 30);
    Position down = static_cast<Position>(fit_label_to_width(wd_label, shown_wd, width - 20));
    if (down > 0) {
        ResourceList grow;
        grow.add(XmNheight, static_cast<Dimension>(height + down));
        grow.set_on(shell);
        grow.set_on(bb);
    }
    label_at("dir_l3", bb, "Name of new subdirectory:", 10, 60 + down);
    dlg->name_field = text_field_at("dir_c_tf", bb, 5, 85 + down, 300);
    focus_first(bb, dlg->name_field);
    XtAddCallback(dlg->name_field, XmNactivateCallback, dir_createCB, dlg);
    add_permission_columns(dlg, bb, down);
    Widget create = button_at("Create", bb, 20, 250 + down, 80, 30);
    XtAddCallback(create, XmNactivateCallback, dir_createCB, dlg);
    Widget cancel = button_at("Cancel", bb, 120, 250 + down, 80, 30);
    XtAddCallback(cancel, XmNactivateCallback, chdir_goto_cancelCB, shell);
    Widget help = button_at("Help", bb, 220, 250 + down, 80, 30);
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
    create_outcome made = create_subdirectory(current_wd, name, mode);
    if (made.code) {
        if (made.detail.empty())
            NoCanDo(made.code);
        else
            NoCanDoDetail(made.code, made.detail);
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
