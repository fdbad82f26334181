#include "commands/findfile.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/menucallback.h"
#include "browser/permission.h"
#include "commands/filecmd.h"
#include "commands/getinfo.h"
#include "messages/errormsg.h"
#include "messages/helpsys.h"
#include "support/childproc.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/AtomMgr.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Transfer.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <sys/stat.h>

namespace {

// What the callbacks of one Find dialog share; freed when the dialog's shell goes.
struct find_dialog {
    Widget shell = nullptr;
    Widget pattern_field = nullptr; // find_tf1
    Widget start_field = nullptr;   // find_tf2
};

// One results window: its list, and a client value per command item that carries the
// item's code together with the window it belongs to.
struct results_window;
struct results_item {
    results_window* window = nullptr;
    int code = 0;
};
struct results_window {
    Widget shell = nullptr;
    Widget list = nullptr;
    results_item items[5];
};

Widget labelled_item(const char* name, Widget pulldown, const char* label) {
    XmStr text = XmStr::simple(label);
    ResourceList r;
    r.add(XmNlabelString, text.get());
    return r.create_managed(name, xmPushButtonWidgetClass, pulldown);
}

results_window* build_results_window() {
    auto* window = new results_window;
    window->shell = dialog_shell("f_shell", "quorvel: Results of Find");
    free_with_shell(window->shell, window);

    Widget form = XtCreateManagedWidget("f_form", xmFormWidgetClass, window->shell, nullptr, 0);

    ResourceList bar_r;
    bar_r.attach_form(XmNtopAttachment)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget menubar =
        XmCreateMenuBar(form, const_cast<char*>("menubar"), bar_r.data(), bar_r.size());
    XtManageChild(menubar);

    Widget pulldown = XmCreatePulldownMenu(menubar, const_cast<char*>("file_pulldown"), nullptr, 0);
    struct command_item {
        const char* name;
        const char* label;
        int code;
    };
    const command_item commands[] = {{"file_run", "Run...", 101},
                                     {"file_copy", "Copy", 102},
                                     {"file_move", "Move", 103},
                                     {"file_delete", "Delete", 104},
                                     {"file_info", "Info", 105}};
    int slot = 0;
    for (const command_item& c : commands) {
        results_item& item = window->items[slot++];
        item = {window, c.code};
        Widget button = labelled_item(c.name, pulldown, c.label);
        XtAddCallback(button, XmNactivateCallback, FindMenuCallback, &item);
    }
    Widget close = labelled_item("file_close", pulldown, "Close");
    XtAddCallback(close, XmNactivateCallback, f_cancelCB, window->shell);

    ResourceList file_r;
    file_r.add(XmNsubMenuId, pulldown).create_managed("File", xmCascadeButtonWidgetClass, menubar);
    Widget help = XtCreateManagedWidget("Help", xmCascadeButtonWidgetClass, menubar, nullptr, 0);
    XtAddCallback(help, XmNactivateCallback, HelpTopic, int_client(200));
    ResourceList help_r;
    help_r.add(XmNmenuHelpWidget, help).set_on(menubar);

    ResourceList list_r;
    list_r.add(XmNwidth, 360)
        .add(XmNheight, 360)
        .add(XmNselectionPolicy, XmSINGLE_SELECT)
        // A path wider than the window gets a horizontal scroll bar instead of being cut off.
        .add(XmNlistSizePolicy, XmCONSTANT)
        .attach_widget(XmNtopAttachment, XmNtopWidget, menubar)
        .attach_form(XmNbottomAttachment)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    window->list =
        XmCreateScrolledList(form, const_cast<char*>("f_slist"), list_r.data(), list_r.size());
    return window;
}

void fill_list(Widget list, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // One call for the whole output: a search from "/" can list a great many paths.
    std::vector<XmString> items;
    items.reserve(paths.size());
    for (const std::string& p : paths)
        items.push_back(XmStringCreateSimple(const_cast<char*>(p.c_str())));
    XmListAddItems(list, items.data(), static_cast<int>(items.size()), 0);
    for (XmString s : items)
        XmStringFree(s);
}

void search(const std::string& start_dir, const std::string& pattern) {
    results_window* window = build_results_window();
    std::vector<std::string> paths;
    if (!run_find(start_dir, pattern, paths)) {
        XtDestroyWidget(window->shell);
        NoCanDo(warn_find_failed);
        return;
    }
    fill_list(window->list, paths);
    XtManageChild(window->list);
    XtPopup(window->shell, XtGrabNone);
}

Atom compound_text_atom(Widget w) {
    return XmInternAtom(XtDisplay(w), const_cast<char*>("COMPOUND_TEXT"), False);
}

// The bytes of a delivered value up to its first zero byte.
std::string delivered_text(const XmSelectionCallbackStruct& cs) {
    int unit = cs.format == 16 ? 2 : cs.format == 32 ? static_cast<int>(sizeof(long)) : 1;
    std::string bytes(static_cast<const char*>(cs.value), cs.length * unit);
    return bytes.substr(0, bytes.find('\0'));
}

void copy_dropped(const std::string& source) {
    struct stat src_st {};
    struct stat dir_st {};
    if (stat(source.c_str(), &src_st) != 0 || !IsReadable(src_st)) {
        NoCanDo(warn_source_unreadable);
        return;
    }
    if (stat(current_wd.c_str(), &dir_st) != 0 || !IsWritable(dir_st)) {
        NoCanDo(warn_destination_unwritable);
        return;
    }
    // The copy's own result is not looked at: cp says what went wrong on standard error,
    // and the reload shows what it did.
    run_and_wait({"cp", "-R", "--", source, current_wd});
    refresh();
}

} // namespace

std::string find_start_argument(const std::string& start_dir) {
    bool operator_like =
        start_dir == "!" || start_dir == "(" || start_dir == ")" || start_dir == ",";
    if ((!start_dir.empty() && start_dir[0] == '-') || operator_like) return "./" + start_dir;
    return start_dir;
}

std::vector<std::string> find_argv(const std::string& start_dir, const std::string& pattern) {
    return {"find", find_start_argument(start_dir), "-name", pattern};
}

bool run_find(const std::string& start_dir, const std::string& pattern,
              std::vector<std::string>& paths) {
    int status = run_and_read_lines(find_argv(start_dir, pattern),
                                    [&paths](const std::string& line) { paths.push_back(line); });
    // find itself ends with 0 or 1; 127 is the child telling that exec failed.
    return status != -1 && !exited_with(status, 127);
}

void FindFileDialog() {
    auto* dialog = new find_dialog;
    dialog->shell = dialog_shell("find_qshell", "Find file(s)");
    free_with_shell(dialog->shell, dialog);

    Widget bb = fixed_board("find_bb", dialog->shell, 400, 200);
    label_at("find_l1", bb, "Find this file or pattern:", 5, 5);
    dialog->pattern_field = text_field_at("find_tf", bb, 5, 35, 270, "*");
    label_at("find_l2", bb, "Start from this directory:", 5, 73);
    dialog->start_field = text_field_at("find_tf", bb, 5, 100, 270, current_wd);
    Widget root = button_at("find_b1", bb, 280, 104, 50, 0, "/");
    Widget home = button_at("find_b2", bb, 335, 104, 50, 0, "Home");
    Widget find = button_at("Find", bb, 40, 150, 80, 30);
    Widget cancel = button_at("Cancel", bb, 160, 150, 80, 30);
    Widget help = button_at("Help", bb, 280, 150, 80, 30);
    focus_first(bb, dialog->pattern_field);

    XtAddCallback(dialog->pattern_field, XmNactivateCallback, find_CB, dialog);
    XtAddCallback(dialog->start_field, XmNactivateCallback, find_CB, dialog);
    XtAddCallback(root, XmNactivateCallback, find_b1_CB, dialog->start_field);
    XtAddCallback(home, XmNactivateCallback, find_b2_CB, dialog->start_field);
    XtAddCallback(find, XmNactivateCallback, find_CB, dialog);
    XtAddCallback(cancel, XmNactivateCallback, f_cancelCB, dialog->shell);
    XtAddCallback(help, XmNactivateCallback, HelpTopic, int_client(107));

    XtPopup(dialog->shell, XtGrabNone);
}

void find_b1_CB(Widget, XtPointer client, XtPointer) {
    XmTextFieldSetString(static_cast<Widget>(client), const_cast<char*>("/"));
}

void find_b2_CB(Widget, XtPointer client, XtPointer) {
    // Without HOME there is no home to offer: the field is emptied.
    XmTextFieldSetString(static_cast<Widget>(client), const_cast<char*>(home_dir ? home_dir : ""));
}

void find_CB(Widget, XtPointer client, XtPointer) {
    auto* dialog = static_cast<find_dialog*>(client);
    std::string pattern = text_field_value(dialog->pattern_field);
    std::string start_dir = text_field_value(dialog->start_field);
    // Outside an event dispatch the destruction is immediate and frees `dialog`.
    XtDestroyWidget(dialog->shell);
    search(start_dir, pattern);
}

void f_cancelCB(Widget, XtPointer client, XtPointer) {
    XtDestroyWidget(static_cast<Widget>(client));
}

void FindMenuCallback(Widget, XtPointer client, XtPointer) {
    const auto* item = static_cast<const results_item*>(client);
    XmStringTable selected = nullptr;
    int count = 0;
    XtVaGetValues(item->window->list, XmNselectedItems, &selected, XmNselectedItemCount, &count,
                  nullptr);
    if (count == 0 || !selected) return;
    std::string text;
    if (!xmstring_ltor(selected[0], text)) return;
    const char* path = text.c_str();
    run_menu_command(item->code, path);
}

void FindFileTransfer(Widget w, XtPointer, XtPointer call) {
    auto* cs = static_cast<XmDestinationCallbackStruct*>(call);
    XmTransferValue(cs->transfer_id, compound_text_atom(w), FinishTransfer, nullptr, CurrentTime);
}

void FinishTransfer(Widget w, XtPointer, XtPointer call) {
    auto* cs = static_cast<XmSelectionCallbackStruct*>(call);
    if (!cs || !cs->value) return;
    bool wanted = cs->target == compound_text_atom(w);
    std::string ct = wanted ? delivered_text(*cs) : std::string();
    // The delivered value is the receiver's to free, whatever it makes of it.
    XtFree(static_cast<char*>(cs->value));
    cs->value = nullptr;
    if (!wanted) return;

    XmStr dropped(XmCvtCTToXmString(ct.data()));
    if (!dropped.get()) return;
    // Only the first segment: the dropped text up to its first line end.
    std::string source;
    if (!xmstring_ltor(dropped, source)) return;
    copy_dropped(source);
}
