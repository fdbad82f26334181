#include "commands/findfile.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/menucallback.h"
#include "browser/menucodes.h"
#include "browser/permission.h"
#include "commands/filecmd.h" // run_file_tool
#include "commands/filerules.h"
#include "commands/getinfo.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "messages/helpsys.h"
#include "support/busy.h"
#include "support/childproc.h"
#include "support/dialogs.h"
#include "support/paths.h"
#include "support/resourcelist.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <X11/Xatom.h>
#include <Xm/AtomMgr.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/DragDrop.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Transfer.h>
#include <Xm/Xm.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the callbacks of one Find dialog share; freed when the dialog's shell goes.
struct find_dialog {
    Widget shell = nullptr;
    Widget pattern_field = nullptr; // find_tf1
    Widget start_field = nullptr;   // find_tf2
    shown_path start;               // the current directory the start field was filled with
};

// One results window: its list, the real path of every item (the list shows each through
// visible_path, which is not for acting on), and a client value per command item that
// carries the item's code together with the window it belongs to.
struct results_window;
struct results_item {
    results_window* window = nullptr;
    int code = 0;
};
struct results_window {
    Widget shell = nullptr;
    Widget list = nullptr;
    std::vector<std::string> paths; // paths[i] is the list's item at position i + 1
    int pressed_position = 0;       // the item under the last button press: a drag's item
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
    bar_r.attach_form_top_row();
    Widget menubar =
        XmCreateMenuBar(form, const_cast<char*>("menubar"), bar_r.data(), bar_r.size());
    XtManageChild(menubar);

    Widget pulldown = XmCreatePulldownMenu(menubar, const_cast<char*>("file_pulldown"), nullptr, 0);
    struct command_item {
        const char* name;
        const char* label;
        menu_code code;
    };
    const command_item commands[] = {{"file_run", "Run...", menu_run},
                                     {"file_copy", "Copy", menu_copy},
                                     {"file_move", "Move", menu_move},
                                     {"file_delete", "Delete", menu_delete},
                                     {"file_info", "Info", menu_info}};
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
    XtAddCallback(help, XmNactivateCallback, HelpTopic, int_client(topic_find_results));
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
    XtAddCallback(window->list, XmNconvertCallback, results_convert_CB, window);
    XtAddEventHandler(window->list, ButtonPressMask, False, results_press_EH, window);
    return window;
}

void fill_list(Widget list, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // One call for the whole output: a search from "/" can list a great many paths.
    std::vector<XmString> items;
    items.reserve(paths.size());
    for (const std::string& p : paths)
        items.push_back(XmStringCreateSimple(const_cast<char*>(visible_path(p).c_str())));
    XmListAddItems(list, items.data(), static_cast<int>(items.size()), 0);
    for (XmString s : items)
        XmStringFree(s);
}

// The program's working directory, where find runs; empty when it cannot be had (it was
// removed), and relative paths then stay as they are.
std::string working_directory() {
    std::string dir(4096, '\0');
    while (!getcwd(dir.data(), dir.size())) {
        if (errno != ERANGE) return {};
        dir.resize(dir.size() * 2);
    }
    dir.resize(strlen(dir.c_str()));
    return dir;
}

void search(const std::string& start_dir, const std::string& pattern) {
    results_window* window = build_results_window();
    std::vector<std::string> printed;
    tool_result how;
    bool found;
    {
        // A search from "/" takes seconds, and so does listing what it found.
        busy_cursor busy;
        found = run_find(start_dir, pattern, printed, &how);
        if (found) fill_list(window->list, printed);
    }
    if (!found || printed.empty()) {
        close_dialog(window->shell);
        if (!found) {
            NoCanDo(warn_find_failed);
        } else {
            no_match_warning told = no_match_text(start_dir, pattern, how);
            NoCanDoDetail(told.code, told.detail);
        }
        return;
    }
    // The list shows what find printed; the commands and the drop get each match as found.
    std::string wd = working_directory();
    window->paths.reserve(printed.size());
    for (const std::string& p : printed)
        window->paths.push_back(found_path(p, wd));
    XtManageChild(window->list);
    XtPopup(window->shell, XtGrabNone);
}

// The whole text of `field` selected, so what is typed first replaces it.
void select_whole_text(Widget field) {
    Display* dpy = XtDisplay(field);
    XmTextPosition end = XmTextFieldGetLastPosition(field);
    XmTextFieldSetSelection(field, 0, end, XtLastTimestampProcessed(dpy));
    XmTextFieldSetInsertionPosition(field, end);
}

Atom compound_text_atom(Widget w) {
    return XmInternAtom(XtDisplay(w), const_cast<char*>("COMPOUND_TEXT"), False);
}

Atom atom_named(Widget w, const char* name) {
    return XmInternAtom(XtDisplay(w), const_cast<char*>(name), False);
}

// The real path of the results item at `position` (1 is the first), or null.
const std::string* path_at(const results_window& window, int position) {
    if (position < 1 || static_cast<size_t>(position) > window.paths.size()) return nullptr;
    return &window.paths[static_cast<size_t>(position) - 1];
}

// The first selected item's position, or 0.
int selected_position(Widget list) {
    int* positions = nullptr;
    int count = 0;
    if (!XmListGetSelectedPos(list, &positions, &count)) return 0;
    int first = count > 0 ? positions[0] : 0;
    XtFree(reinterpret_cast<char*>(positions));
    return first;
}

// The bytes of a delivered value up to its first zero byte.
std::string delivered_text(const XmSelectionCallbackStruct& cs) {
    int unit = cs.format == 16 ? 2 : cs.format == 32 ? static_cast<int>(sizeof(long)) : 1;
    std::string bytes(static_cast<const char*>(cs.value), cs.length * unit);
    return bytes.substr(0, bytes.find('\0'));
}

void reload_after_drop(XtPointer, XtIntervalId*) {
    refresh();
}

void copy_dropped(const std::string& source) {
    if (source.empty()) return;
    // A relative text means nothing here: taken from the directory the program was started
    // in, a bare name dragged from anywhere would copy some other file of that name.
    if (source[0] != '/') {
        NoCanDo(warn_source_unreadable);
        return;
    }
    // The checks of a copy into the current directory, in their order. The drop names a
    // place, not a new name: a current directory that has gone is no place to copy to,
    // even where a copy could make an item of that name.
    struct stat dir_st;
    int refusal = copy_move_refusal(source, current_wd, cm_copy);
    if (!refusal && stat(current_wd.c_str(), &dir_st) != 0) refusal = warn_destination_unwritable;
    if (refusal) {
        NoCanDo(refusal);
        return;
    }
    // A drop never replaces what is there (nor opens a fifo or a device standing under that
    // name): the user named no destination, only a place.
    std::string existing = existing_destination(source, current_wd);
    if (!existing.empty()) {
        NoCanDoDetail(warn_name_exists, visible_path(existing));
        return;
    }
    // -n: should the name appear after the check, it is still not overwritten. A failed copy
    // is told.
    run_file_tool({"cp", "-R", "-n", "--", source, current_wd});
    // The toolkit still uses the drop's widgets once this returns; the icons are rebuilt
    // after the transfer is over, from the event loop.
    XtAppAddTimeOut(app, 0, reload_after_drop, nullptr);
}

// Whether a drag started in the icon area itself: its icons offer their bare names, which
// name nothing to copy, and the drop would only copy the item onto itself.
bool from_own_icon_area(Widget drag_context) {
    Boolean external = True;
    Widget source = nullptr;
    XtVaGetValues(drag_context, XmNsourceIsExternal, &external, XmNsourceWidget, &source, nullptr);
    if (external || !source) return false;
    return source == fm_container || XtParent(source) == fm_container;
}

} // namespace

std::string find_start_argument(const std::string& start_dir) {
    bool operator_like =
        start_dir == "!" || start_dir == "(" || start_dir == ")" || start_dir == ",";
    if ((!start_dir.empty() && start_dir[0] == '-') || operator_like) return "./" + start_dir;
    return start_dir;
}

std::vector<std::string> find_argv(const std::string& start_dir, const std::string& pattern) {
    return {"find", find_start_argument(start_dir), "-name", pattern, "-print0"};
}

bool run_find(const std::string& start_dir, const std::string& pattern,
              std::vector<std::string>& paths, tool_result* how) {
    // A path holds any byte but NUL: one match per NUL-ended record, line ends and all.
    tool_result result =
        run_and_read_records_and_errors(find_argv(start_dir, pattern), '\0',
                                        [&paths](const std::string& p) { paths.push_back(p); });
    if (how) *how = result;
    // find itself ends with 0 or 1; 127 is the child telling that exec failed.
    return result.status != -1 && !exited_with(result.status, 127);
}

std::string found_path(const std::string& printed, const std::string& wd) {
    if (printed.empty() || printed[0] == '/' || wd.empty()) return printed;
    return join_path(wd, printed);
}

no_match_warning no_match_text(const std::string& start_dir, const std::string& pattern,
                               const tool_result& how) {
    if (tool_failed(how.status)) return {warn_operation_failed, tool_failure_text("find", how)};
    return {warn_not_found, "Nothing below " + visible_path(start_dir) + " is named \"" +
                                visible_path(pattern) + "\"."};
}

void FindFileDialog() {
    auto* dialog = new find_dialog;
    dialog->shell = dialog_shell("find_qshell", "Find file(s)");
    free_with_shell(dialog->shell, dialog);

    Widget bb = fixed_board("find_bb", dialog->shell, 400, 200);
    label_at("find_l1", bb, "Find this file or pattern:", 5, 5);
    dialog->pattern_field = text_field_at("find_tf", bb, 5, 35, 270, "*");
    label_at("find_l2", bb, "Start from this directory:", 5, 73);
    dialog->start.show(current_wd);
    dialog->start_field = text_field_at("find_tf", bb, 5, 100, 270, dialog->start.shown);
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
    XtAddCallback(help, XmNactivateCallback, HelpTopic, int_client(topic_find));
    dialog_keys(bb, find, cancel);

    XtPopup(dialog->shell, XtGrabNone);
    select_whole_text(dialog->pattern_field);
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
    if (dialog_closing(dialog->shell)) return; // Return in a field, then the default button
    std::string pattern = text_field_value(dialog->pattern_field);
    std::string start_dir = dialog->start.meant(text_field_value(dialog->start_field));
    // Outside an event dispatch the destruction is immediate and frees `dialog`.
    close_dialog(dialog->shell);
    search(start_dir, pattern);
}

void f_cancelCB(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}

void FindMenuCallback(Widget, XtPointer client, XtPointer) {
    const auto* item = static_cast<const results_item*>(client);
    const std::string* found = path_at(*item->window, selected_position(item->window->list));
    if (!found) return;
    // The command may end this window (a callback run from outside an event dispatch
    // destroys at once): it gets its own copy of the path.
    std::string path = *found;
    run_menu_command(item->code, path.c_str());
}

void results_press_EH(Widget w, XtPointer client, XEvent* event, Boolean*) {
    auto* window = static_cast<results_window*>(client);
    if (event->type == ButtonPress) window->pressed_position = XmListYToPos(w, event->xbutton.y);
}

void results_convert_CB(Widget w, XtPointer client, XtPointer call) {
    const auto* window = static_cast<const results_window*>(client);
    auto* cs = static_cast<XmConvertCallbackStruct*>(call);
    Atom path_target = atom_named(w, dragged_path_target);
    bool drop = cs->selection == atom_named(w, "_MOTIF_DROP");
    if (drop && cs->target == atom_named(w, "_MOTIF_EXPORT_TARGETS")) {
        // The list does not merge a drag's targets with those of its callbacks: they are
        // given whole, the path first, then the list's own text targets.
        const char* names[] = {dragged_path_target, "_MOTIF_COMPOUND_STRING", "COMPOUND_TEXT",
                               "TEXT", "STRING"};
        auto* targets = reinterpret_cast<Atom*>(XtMalloc(sizeof(Atom) * std::size(names)));
        for (size_t i = 0; i < std::size(names); ++i)
            targets[i] = atom_named(w, names[i]);
        cs->value = targets;
        cs->length = std::size(names);
        cs->type = XA_ATOM;
        cs->format = 32;
        cs->status = XmCONVERT_DONE;
        return;
    }
    if (cs->target != path_target) return; // the list's own conversion
    // A drag takes the item it started on (the list allows one selected item, so a drag
    // of the selection starts on it too); any other request takes the selected item.
    int position = drop ? window->pressed_position : selected_position(window->list);
    const std::string* path = path_at(*window, position);
    if (!path) {
        cs->status = XmCONVERT_REFUSE;
        return;
    }
    char* bytes = XtMalloc(static_cast<Cardinal>(path->size() + 1));
    memcpy(bytes, path->data(), path->size() + 1);
    cs->value = bytes;
    cs->length = path->size();
    cs->type = path_target;
    cs->format = 8;
    cs->status = XmCONVERT_DONE;
}

void FindFileTransfer(Widget w, XtPointer, XtPointer call) {
    auto* cs = static_cast<XmDestinationCallbackStruct*>(call);
    // A results list of this program offers the dragged path's own bytes; anything else is
    // asked for its compound text.
    Atom target = compound_text_atom(w);
    Atom path_target = atom_named(w, dragged_path_target);
    auto* drop = static_cast<XmDropProcCallbackStruct*>(cs->destination_data);
    if (cs->selection == atom_named(w, "_MOTIF_DROP") && drop && drop->dragContext) {
        if (from_own_icon_area(drop->dragContext)) {
            XmTransferDone(cs->transfer_id, XmTRANSFER_DONE_FAIL);
            return;
        }
        Atom* offered = nullptr;
        Cardinal count = 0;
        XtVaGetValues(drop->dragContext, XmNexportTargets, &offered, XmNnumExportTargets, &count,
                      nullptr);
        for (Cardinal i = 0; offered && i < count; ++i)
            if (offered[i] == path_target) target = path_target;
    }
    XmTransferValue(cs->transfer_id, target, FinishTransfer, nullptr, CurrentTime);
}

void FinishTransfer(Widget w, XtPointer, XtPointer call) {
    auto* cs = static_cast<XmSelectionCallbackStruct*>(call);
    if (!cs || !cs->value) return;
    bool as_path = cs->target == atom_named(w, dragged_path_target);
    bool as_text = cs->target == compound_text_atom(w);
    std::string bytes = (as_path || as_text) ? delivered_text(*cs) : std::string();
    // The delivered value is the receiver's to free, whatever it makes of it.
    XtFree(static_cast<char*>(cs->value));
    cs->value = nullptr;
    if (as_path) {
        copy_dropped(bytes);
        return;
    }
    if (!as_text) return;
    XmStr dropped(XmCvtCTToXmString(bytes.data()));
    if (!dropped.get()) return;
    // The whole text names the source: a text that names no item is refused, never cut
    // down to a part that happens to name another one.
    copy_dropped(xmstring_text(dropped));
}
