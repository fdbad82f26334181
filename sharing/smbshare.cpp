#include "sharing/smbshare.h"

#include "sharing/smbrestart.h"
#include "smbmodel/smbshares.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <Xm/List.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <vector>

Widget smb_new_path = nullptr, smb_new_share_name = nullptr, smb_new_comment = nullptr;
Widget smb_new_printer = nullptr, smb_new_valid_users = nullptr, smb_new_write_list = nullptr;
Widget smb_new_browseable = nullptr, smb_new_bpublic = nullptr, smb_new_read_only = nullptr;
Widget smb_new_writable = nullptr, smb_new_printable = nullptr;

Widget list_list = nullptr;

namespace {

struct add_dialog {
    Widget shell = nullptr;
    Widget path = nullptr, name = nullptr, comment = nullptr, printer = nullptr;
    Widget valid_users = nullptr, write_list = nullptr;
    Widget browseable = nullptr, bpublic = nullptr, read_only = nullptr, writable = nullptr;
    Widget printable = nullptr;
    shown_path given_path; // the selected directory, as the path field shows it
};

add_dialog* last_add_dialog = nullptr;

void publish_add_dialog(add_dialog* d) {
    last_add_dialog = d;
    smb_new_path = d ? d->path : nullptr;
    smb_new_share_name = d ? d->name : nullptr;
    smb_new_comment = d ? d->comment : nullptr;
    smb_new_printer = d ? d->printer : nullptr;
    smb_new_valid_users = d ? d->valid_users : nullptr;
    smb_new_write_list = d ? d->write_list : nullptr;
    smb_new_browseable = d ? d->browseable : nullptr;
    smb_new_bpublic = d ? d->bpublic : nullptr;
    smb_new_read_only = d ? d->read_only : nullptr;
    smb_new_writable = d ? d->writable : nullptr;
    smb_new_printable = d ? d->printable : nullptr;
}

void forget_add_dialog(Widget, XtPointer client, XtPointer) {
    if (last_add_dialog == static_cast<add_dialog*>(client)) publish_add_dialog(nullptr);
}

new_share_fields fields_of(const add_dialog* d) {
    new_share_fields f;
    f.path = d->given_path.meant(text_field_value(d->path));
    f.name = text_field_value(d->name);
    f.comment = text_field_value(d->comment);
    f.printer = text_field_value(d->printer);
    f.valid_users = text_field_value(d->valid_users);
    f.write_list = text_field_value(d->write_list);
    f.browseable = toggle_is_set(d->browseable);
    f.bpublic = toggle_is_set(d->bpublic);
    f.read_only = toggle_is_set(d->read_only);
    f.writable = toggle_is_set(d->writable);
    f.printable = toggle_is_set(d->printable);
    return f;
}

struct list_dialog {
    Widget shell = nullptr;
    Widget list = nullptr;
    Widget remove = nullptr;
    int picked = 0; // the position the user picked, from 1; 0 for none
    std::vector<listed_share> items;
};

list_dialog* last_list_dialog = nullptr;

void forget_list_dialog(Widget, XtPointer client, XtPointer) {
    if (last_list_dialog == static_cast<list_dialog*>(client)) {
        last_list_dialog = nullptr;
        list_list = nullptr;
    }
}

} // namespace

void SMB_add_share(const char* path) {
    auto* d = new add_dialog;
    d->shell = dialog_shell("SMB_add_share_popup", "Add New SMB Share", 480, 360);
    XtAddCallback(d->shell, XmNdestroyCallback, forget_add_dialog, d);
    free_with_shell(d->shell, d);
    Widget bb = fixed_board("SMB_add_bb", d->shell, 480, 360);

    label_at("labelw1", bb, "Path:", 20, 15);
    d->given_path.show(path ? path : "");
    d->path = text_field_at("smb_add", bb, 120, 10, 0, d->given_path.shown);
    label_at("labelw2", bb, "Share name:", 20, 56);
    d->name = text_field_at("smb_add", bb, 120, 50, 0);
    label_at("labelw3", bb, "Comment:", 20, 97);
    d->comment = text_field_at("smb_add", bb, 120, 90, 0);
    d->browseable = toggle_at("browseable", bb, "Browseable", 20, 125, false);
    d->bpublic = toggle_at("public", bb, "Public", 180, 125, false);
    d->read_only = toggle_at("read only", bb, "Read only", 20, 153, false);
    d->writable = toggle_at("writable", bb, "Writable", 180, 153, false);
    d->printable = toggle_at("printable", bb, "Printable", 20, 185, false);
    label_at("labelw4", bb, "Printer:", 130, 189);
    d->printer = text_field_at("smb_add", bb, 205, 183, 0);
    label_at("labelw4", bb, "Valid users:", 20, 228);
    d->valid_users = text_field_at("smb_add", bb, 120, 223, 0);
    label_at("labelw6", bb, "Write list:", 20, 268);
    d->write_list = text_field_at("smb_add", bb, 120, 263, 0);
    Widget ok = button_at("smb_add_ok", bb, 20, 310, 120, 30, "Add share");
    Widget cancel = button_at("smb_add_cancel", bb, 180, 310, 120, 30, "Cancel");
    Widget help = button_at("smb_add_help", bb, 340, 310, 120, 30, "Help");

    XtAddCallback(ok, XmNactivateCallback, local_add_CB, d);
    XtAddCallback(cancel, XmNactivateCallback, local_cancel_CB, d->shell);
    XtAddCallback(help, XmNactivateCallback, local_cancel_CB, d->shell);
    // Return in any field adds the share, as the button does (once: a refused share leaves
    // the dialog open, and a field callback of its own would ask a second time).
    dialog_keys(bb, ok, cancel);
    focus_first(bb, d->path);
    publish_add_dialog(d);
    XtPopup(d->shell, XtGrabNone);
}

void local_add_CB(Widget, XtPointer client, XtPointer) {
    auto* d = static_cast<add_dialog*>(client);
    new_share_fields fields = fields_of(d);
    smb_share_params share = new_share(fields);
    std::string refusal = share_refusal(fields, share);
    if (!refusal.empty()) {
        // The dialog stays, with what was typed, so the name can be mended.
        std::string message = "share not added: " + refusal;
        fprintf(stderr, "quorvel: %s\n", message.c_str());
        share_warning(d->shell, message);
        return;
    }
    // Asked again of the model the change is made on: the file may have changed since.
    smb_outcome out = smb_commit([&fields, &share] { return add_new_share(fields, share); }, false);
    if (out.reloaded) smb_sections_known = true;
    if (out.written)
        close_dialog(d->shell);
    else
        share_warning(d->shell, out.message);
}

void local_cancel_CB(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}

namespace {

// "Remove share" can be pressed, by the mouse or by Return, only while a share is picked:
// the list opens with its keyboard outline on the first entry and nothing selected.
void remove_follows_selection(Widget, XtPointer client, XtPointer call) {
    auto* d = static_cast<list_dialog*>(client);
    auto* cb = static_cast<XmListCallbackStruct*>(call);
    d->picked = cb && cb->selected_item_count > 0 ? cb->item_position : 0;
    XtSetSensitive(d->remove, d->picked > 0);
}

// Return in the list selects the entry under the keyboard outline, without telling, before
// the default button is pressed. Without an earlier pick that selection is taken back, so
// nothing is removed; after one, the entry under the outline is the pick.
void return_in_list(Widget, XtPointer client, XtPointer call) {
    auto* d = static_cast<list_dialog*>(client);
    auto* cb = static_cast<XmListCallbackStruct*>(call);
    if (d->picked == 0)
        XmListDeselectAllItems(d->list);
    else if (cb)
        d->picked = cb->item_position;
}

} // namespace

void SMB_list_shares() {
    auto* d = new list_dialog;
    d->shell = dialog_shell("smb_list_shell", "List SMB Shares");
    XtAddCallback(d->shell, XmNdestroyCallback, forget_list_dialog, d);
    free_with_shell(d->shell, d);
    Widget bb = fixed_board("smb_list_bb", d->shell, 320, 240);
    label_at("list_label", bb, "Remove which share?", 10, 1);

    ResourceList list_r;
    list_r.at(10, 30)
        .add(XmNselectionPolicy, XmSINGLE_SELECT)
        .add(XmNwidth, 160)
        .add(XmNheight, 200);
    d->list = XmCreateScrolledList(bb, const_cast<char*>("smb_list"), list_r.data(), list_r.size());
    XtManageChild(d->list);
    if (tmp_is_shared) d->items.push_back({true, {}});
    for (const smb_share_params& share : smb_all_shares)
        d->items.push_back({false, share});
    for (const listed_share& item : d->items) {
        XmStr s = XmStr::simple(item.is_tmp ? "tmp" : visible_path(item.share.name));
        XmListAddItem(d->list, s, 0);
    }

    Widget remove = button_at("Remove share", bb, 190, 80, 110, 30);
    XtAddCallback(remove, XmNactivateCallback, local_remove_CB, d);
    d->remove = remove;
    XtSetSensitive(remove, False);
    XtAddCallback(d->list, XmNsingleSelectionCallback, remove_follows_selection, d);
    XtAddCallback(d->list, XmNdefaultActionCallback, return_in_list, d);
    Widget cancel = button_at("Cancel", bb, 190, 130, 110, 30);
    XtAddCallback(cancel, XmNactivateCallback, local_cancel_CB, d->shell);
    dialog_keys(bb, remove, cancel);
    // The list is where the keys start (the board would give them to its first button).
    focus_first(bb, XtParent(d->list));
    last_list_dialog = d;
    list_list = d->list;
    XtPopup(d->shell, XtGrabNone);
}

void local_remove_CB(Widget, XtPointer client, XtPointer) {
    auto* d = static_cast<list_dialog*>(client);
    // Nothing picked, nothing to do: the dialog stays for a pick.
    int position = d->picked;
    bool picked = position >= 1 && static_cast<size_t>(position) <= d->items.size();
    if (!picked) return;
    listed_share item = d->items[static_cast<size_t>(position - 1)];

    // The item names what it showed; another dialog, or another program, may have removed
    // or moved it since. One that is gone already leaves nothing to do.
    bool gone = false;
    smb_outcome out = smb_commit([&item, &gone] { return remove_listed_share(item, gone); }, false);
    if (out.reloaded) smb_sections_known = true;
    if (out.written || gone)
        close_dialog(d->shell);
    else
        share_warning(d->shell, out.message);
}
