#include "sharing/smbshare.h"

#include "smbmodel/smbquery.h"
#include "smbmodel/smbsyntax.h"
#include "smbmodel/smbwrite.h"
#include "support/busy.h"
#include "support/dialogs.h"
#include "support/initscript.h"
#include "support/resourcelist.h"
#include "support/toolkit.h"
#include "support/toolkit_locale.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Notebook.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

Widget smb_form = nullptr, smb_notebook = nullptr;
Widget smb_g_t1 = nullptr, smb_g_t2 = nullptr, smb_g_t3 = nullptr, smb_g_t4 = nullptr;
Widget smb_g_t5a = nullptr, smb_g_t5b = nullptr, smb_g_t5c = nullptr, smb_g_t6 = nullptr;
Widget smb_tmp_share = nullptr;
Widget smb_p_t1 = nullptr, smb_p_t2 = nullptr, smb_p_t3 = nullptr, smb_p_t4 = nullptr;
Widget smb_p_t5 = nullptr, smb_p_t6 = nullptr;
Widget smb_h_t1 = nullptr, smb_h_t2 = nullptr, smb_h_t3 = nullptr, smb_h_t4 = nullptr;

Widget smb_new_path = nullptr, smb_new_share_name = nullptr, smb_new_comment = nullptr;
Widget smb_new_printer = nullptr, smb_new_valid_users = nullptr, smb_new_write_list = nullptr;
Widget smb_new_browseable = nullptr, smb_new_bpublic = nullptr, smb_new_read_only = nullptr;
Widget smb_new_writable = nullptr, smb_new_printable = nullptr;

Widget list_list = nullptr;

namespace {

// ---- The SMB server dialog ----

// One SMB server dialog: every widget the fill, pull and toggle routines touch.
struct smb_server_dialog {
    struct toggle_ref {
        smb_server_dialog* dialog;
        int code; // 100 enables the notebook, anything else disables it
    };
    Widget shell = nullptr, form = nullptr, notebook = nullptr;
    Widget g_t1 = nullptr, g_t2 = nullptr, g_t3 = nullptr, g_t4 = nullptr;
    Widget g_t5a = nullptr, g_t5b = nullptr, g_t5c = nullptr, g_t6 = nullptr;
    Widget tmp_share = nullptr;
    Widget p_t1 = nullptr, p_t2 = nullptr, p_t3 = nullptr, p_t4 = nullptr, p_t5 = nullptr;
    Widget p_t6 = nullptr;
    Widget h_t1 = nullptr, h_t2 = nullptr, h_t3 = nullptr, h_t4 = nullptr;
    toggle_ref off{this, 200};
    toggle_ref on{this, 100};
};

smb_server_dialog* last_server_dialog = nullptr;
// The dialog whose OK is being pressed, for smb_get_actual while write_smb_config runs.
smb_server_dialog* pulling_dialog = nullptr;
// The three sections of the model hold more than start-up found: an OK of this dialog wrote
// them, or they were read again from a file that another program wrote. The dialog then
// shows the model even when there was no file at start-up, or a second OK would put the
// defaults back over the first. An added or removed share changes none of them.
bool sections_known = false;

void publish_server_dialog(smb_server_dialog* d) {
    last_server_dialog = d;
    smb_form = d ? d->form : nullptr;
    smb_notebook = d ? d->notebook : nullptr;
    smb_g_t1 = d ? d->g_t1 : nullptr;
    smb_g_t2 = d ? d->g_t2 : nullptr;
    smb_g_t3 = d ? d->g_t3 : nullptr;
    smb_g_t4 = d ? d->g_t4 : nullptr;
    smb_g_t5a = d ? d->g_t5a : nullptr;
    smb_g_t5b = d ? d->g_t5b : nullptr;
    smb_g_t5c = d ? d->g_t5c : nullptr;
    smb_g_t6 = d ? d->g_t6 : nullptr;
    smb_tmp_share = d ? d->tmp_share : nullptr;
    smb_p_t1 = d ? d->p_t1 : nullptr;
    smb_p_t2 = d ? d->p_t2 : nullptr;
    smb_p_t3 = d ? d->p_t3 : nullptr;
    smb_p_t4 = d ? d->p_t4 : nullptr;
    smb_p_t5 = d ? d->p_t5 : nullptr;
    smb_p_t6 = d ? d->p_t6 : nullptr;
    smb_h_t1 = d ? d->h_t1 : nullptr;
    smb_h_t2 = d ? d->h_t2 : nullptr;
    smb_h_t3 = d ? d->h_t3 : nullptr;
    smb_h_t4 = d ? d->h_t4 : nullptr;
}

void forget_server_dialog(Widget, XtPointer client, XtPointer) {
    auto* d = static_cast<smb_server_dialog*>(client);
    if (last_server_dialog == d) publish_server_dialog(nullptr);
    if (pulling_dialog == d) pulling_dialog = nullptr;
}

void set_text(Widget field, const std::string& value) {
    XmTextFieldSetString(field, const_cast<char*>(value.c_str()));
}

void set_flag(Widget toggle, bool on) {
    XmToggleButtonSetState(toggle, on, False);
}

bool flag_of(Widget toggle) {
    return XmToggleButtonGetState(toggle);
}

// Model to widgets and widgets to model, row for row in the same order.
void set_actual(smb_server_dialog* d) {
    set_text(d->g_t1, smb_global_section.allow_hosts);
    set_flag(d->g_t2, smb_global_section.encrypt_passwords);
    set_flag(d->g_t3, smb_global_section.load_printers);
    set_text(d->g_t4, smb_global_section.password_server);
    set_flag(d->g_t5a, smb_global_section.security_user);
    set_flag(d->g_t5b, smb_global_section.security_share);
    set_flag(d->g_t5c, smb_global_section.security_server);
    set_text(d->g_t6, smb_global_section.workgroup);
    set_text(d->p_t1, smb_printers_section.comment);
    set_flag(d->p_t2, smb_printers_section.browseable);
    set_flag(d->p_t3, smb_printers_section.bpublic);
    set_flag(d->p_t4, smb_printers_section.printable);
    set_flag(d->p_t5, smb_printers_section.writable);
    set_text(d->p_t6, smb_printers_section.create_mode);
    set_text(d->h_t1, smb_homes_section.comment);
    set_flag(d->h_t2, smb_homes_section.browseable);
    set_flag(d->h_t3, smb_homes_section.read_only);
    set_text(d->h_t4, smb_homes_section.create_mode);
    set_flag(d->tmp_share, tmp_is_shared);
}

bool same_printers(const smb_printer_params& a, const smb_printer_params& b) {
    return a.comment == b.comment && a.browseable == b.browseable && a.bpublic == b.bpublic &&
           a.printable == b.printable && a.writable == b.writable && a.create_mode == b.create_mode;
}

bool same_homes(const smb_share_params& a, const smb_share_params& b) {
    return a.comment == b.comment && a.browseable == b.browseable && a.read_only == b.read_only &&
           a.create_mode == b.create_mode;
}

void get_actual(smb_server_dialog* d) {
    const smb_printer_params printers_before = smb_printers_section;
    const smb_share_params homes_before = smb_homes_section;
    smb_global_section.allow_hosts = text_field_value(d->g_t1);
    smb_global_section.encrypt_passwords = flag_of(d->g_t2);
    smb_global_section.load_printers = flag_of(d->g_t3);
    smb_global_section.password_server = text_field_value(d->g_t4);
    smb_global_section.security_user = flag_of(d->g_t5a);
    smb_global_section.security_share = flag_of(d->g_t5b);
    smb_global_section.security_server = flag_of(d->g_t5c);
    smb_global_section.workgroup = text_field_value(d->g_t6);
    smb_printers_section.comment = text_field_value(d->p_t1);
    smb_printers_section.browseable = flag_of(d->p_t2);
    smb_printers_section.bpublic = flag_of(d->p_t3);
    smb_printers_section.printable = flag_of(d->p_t4);
    smb_printers_section.writable = flag_of(d->p_t5);
    smb_printers_section.create_mode = text_field_value(d->p_t6);
    smb_homes_section.comment = text_field_value(d->h_t1);
    smb_homes_section.browseable = flag_of(d->h_t2);
    smb_homes_section.read_only = flag_of(d->h_t3);
    smb_homes_section.create_mode = text_field_value(d->h_t4);
    tmp_is_shared = flag_of(d->tmp_share) ? 1 : 0;
    // A [tmp] turned off forgets its own settings: turned on again it is the fixed block.
    if (!tmp_is_shared) smb_tmp_section = smb_tmp_params();
    // A section the file did not have is written once its page was changed.
    if (!same_printers(printers_before, smb_printers_section)) smb_printers_present = true;
    if (!same_homes(homes_before, smb_homes_section)) smb_homes_present = true;
}

// Allow hosts and Password server keep what they hold. The security level is user: Samba
// no longer accepts share.
void set_defaults(smb_server_dialog* d) {
    set_flag(d->g_t2, true);
    set_flag(d->g_t3, true);
    set_flag(d->g_t5a, true);
    set_flag(d->g_t5b, false);
    set_flag(d->g_t5c, false);
    set_text(d->g_t6, "WORKGROUP");
    set_text(d->p_t1, "All printers");
    set_flag(d->p_t2, false);
    set_flag(d->p_t3, true);
    set_flag(d->p_t4, true);
    set_flag(d->p_t5, true);
    set_text(d->p_t6, "0700");
    set_text(d->h_t1, "Home directory");
    set_flag(d->h_t2, false);
    set_flag(d->h_t3, true);
    set_text(d->h_t4, "0644");
    set_flag(d->tmp_share, false);
}

// The space bar selects a toggle without arming it: the notebook follows the toggle chosen
// that way too, or the pages could not be made editable from the keyboard.
void server_toggle_chosen(Widget w, XtPointer client, XtPointer call) {
    auto* cb = static_cast<XmToggleButtonCallbackStruct*>(call);
    if (cb && cb->set) SMB_server_toggles(w, client, call);
}

// Page widgets show their own names: labels and toggles get no label resource.
Widget page_label(const char* name, Widget page, Position x, Position y) {
    ResourceList r;
    return r.at(x, y).create_managed(name, xmLabelWidgetClass, page);
}

Widget page_toggle(const char* name, Widget parent, Position x, Position y) {
    ResourceList r;
    return r.at(x, y).create_managed(name, xmToggleButtonWidgetClass, parent);
}

// Every field of the dialog bears one name, by which the resources give them all one look.
Widget page_field(Widget page, Position x, Position y) {
    ResourceList r;
    Widget field = r.at(x, y).create_managed("smb_g_t1", xmTextFieldWidgetClass, page);
    latin_columns(field);
    return field;
}

Widget notebook_page(Widget notebook, const char* tab) {
    ResourceList r;
    // A page may grow to what it holds, never shrink below its height.
    r.add(XmNnotebookChildType, XmPAGE).add(XmNheight, 250).add(XmNresizePolicy, XmRESIZE_GROW);
    Widget page = r.create_managed("SMB_page", xmBulletinBoardWidgetClass, notebook);
    // A push button becomes a major tab of the page made just before it.
    XtCreateManagedWidget(tab, xmPushButtonWidgetClass, notebook, nullptr, 0);
    return page;
}

void build_global_page(smb_server_dialog* d, Widget page) {
    page_label("Allow hosts:", page, 20, 16);
    d->g_t1 = page_field(page, 140, 10);
    d->g_t2 = page_toggle("Encrypt Passwords", page, 20, 42);
    d->g_t3 = page_toggle("Load printers from /etc/printcap", page, 20, 162);
    page_label("Password server:", page, 20, 75);
    d->g_t4 = page_field(page, 140, 69);
    page_label("Security:", page, 20, 105);
    ResourceList rc_r;
    rc_r.at(77, 98).add(XmNorientation, XmHORIZONTAL).add(XmNradioBehavior, True);
    Widget rc = rc_r.create_managed("smb_g_rc1", xmRowColumnWidgetClass, page);
    d->g_t5a = XtCreateManagedWidget("User", xmToggleButtonWidgetClass, rc, nullptr, 0);
    d->g_t5b = XtCreateManagedWidget("Share", xmToggleButtonWidgetClass, rc, nullptr, 0);
    d->g_t5c = XtCreateManagedWidget("Server", xmToggleButtonWidgetClass, rc, nullptr, 0);
    page_label("Workgroup:", page, 20, 135);
    d->g_t6 = page_field(page, 140, 129);
    d->tmp_share = page_toggle("Share /tmp", page, 20, 187);
}

void build_printers_page(smb_server_dialog* d, Widget page) {
    page_label("Comment:", page, 20, 16);
    d->p_t1 = page_field(page, 120, 10);
    d->p_t2 = page_toggle("Browseable", page, 20, 42);
    d->p_t3 = page_toggle("Public", page, 180, 42);
    d->p_t4 = page_toggle("Printable", page, 20, 62);
    d->p_t5 = page_toggle("Writable", page, 180, 62);
    page_label("Create mode:", page, 20, 93);
    d->p_t6 = page_field(page, 120, 89);
}

void build_homes_page(smb_server_dialog* d, Widget page) {
    page_label("Comment:", page, 20, 16);
    d->h_t1 = page_field(page, 120, 10);
    d->h_t2 = page_toggle("Browseable", page, 20, 42);
    d->h_t3 = page_toggle("Read only", page, 180, 42);
    page_label("Create mode:", page, 20, 73);
    d->h_t4 = page_field(page, 120, 69);
}

// ---- Adding and listing shares ----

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
    f.browseable = flag_of(d->browseable);
    f.bpublic = flag_of(d->bpublic);
    f.read_only = flag_of(d->read_only);
    f.writable = flag_of(d->writable);
    f.printable = flag_of(d->printable);
    return f;
}

// What one list item stood for when the list was filled: the /tmp share, or a copy of a
// share's record, by which it is found again however the array has moved since.
struct listed_share {
    bool is_tmp = false;
    smb_share_params share;
};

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

bool same_share(const smb_share_params& a, const smb_share_params& b) {
    return a.name == b.name && a.comment == b.comment && a.path == b.path &&
           a.valid_users == b.valid_users && a.write_list == b.write_list &&
           a.printer == b.printer && a.browseable == b.browseable && a.bpublic == b.bpublic &&
           a.writable == b.writable && a.printable == b.printable && a.read_only == b.read_only &&
           a.create_mode == b.create_mode;
}

} // namespace

form_buttons share_button_row(Widget form, Widget above, Dimension width) {
    ResourceList ok_r;
    ok_r.add(XmNwidth, width)
        .attach_widget(XmNtopAttachment, XmNtopWidget, above)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNbottomAttachment);
    Widget ok = with_default_ring(ok_r.create_managed("OK", xmPushButtonWidgetClass, form));
    ResourceList cancel_r;
    cancel_r.add(XmNwidth, width)
        .attach_widget(XmNtopAttachment, XmNtopWidget, above)
        .attach_widget(XmNleftAttachment, XmNleftWidget, ok)
        .attach_form(XmNbottomAttachment);
    Widget cancel =
        with_default_ring(cancel_r.create_managed("Cancel", xmPushButtonWidgetClass, form));
    ResourceList help_r;
    help_r.attach_widget(XmNtopAttachment, XmNtopWidget, above)
        .attach_widget(XmNleftAttachment, XmNleftWidget, cancel)
        .attach_form(XmNrightAttachment)
        .attach_form(XmNbottomAttachment);
    with_default_ring(help_r.create_managed("Help", xmPushButtonWidgetClass, form)); // no action
    return {ok, cancel};
}

// ---- SMB server dialog ----

void SMB_server_config() {
    bool running = smb_is_running != 0;
    auto* d = new smb_server_dialog;
    d->shell = dialog_shell("SMB_server_config_popup", "Configure SMB Server", 480);
    XtAddCallback(d->shell, XmNdestroyCallback, forget_server_dialog, d);
    free_with_shell(d->shell, d);

    d->form = XtCreateManagedWidget("SMB_topform", xmFormWidgetClass, d->shell, nullptr, 0);

    ResourceList rc_r;
    rc_r.add(XmNorientation, XmVERTICAL).add(XmNradioBehavior, True).attach_form_top_row();
    Widget rc = rc_r.create_managed("SMB_server_rc", xmRowColumnWidgetClass, d->form);
    Widget off = toggle_in("SMB_toggle_off", rc, "Disable SMB server", !running);
    XtAddCallback(off, XmNarmCallback, SMB_server_toggles, &d->off);
    XtAddCallback(off, XmNvalueChangedCallback, server_toggle_chosen, &d->off);
    Widget on = toggle_in("SMB_toggle_on", rc, "Enable SMB server", running);
    XtAddCallback(on, XmNarmCallback, SMB_server_toggles, &d->on);
    XtAddCallback(on, XmNvalueChangedCallback, server_toggle_chosen, &d->on);

    ResourceList nb_r;
    nb_r.add(XmNbackPagePlacement, XmTOP_RIGHT)
        .add(XmNorientation, XmVERTICAL)
        .add(XmNbindingType, XmSOLID)
        .add(XmNbindingWidth, 10)
        .attach_widget(XmNtopAttachment, XmNtopWidget, rc)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    d->notebook = nb_r.create_managed("SMB_notebook", xmNotebookWidgetClass, d->form);
    Widget global_page = notebook_page(d->notebook, "Global");
    build_global_page(d, global_page);
    build_printers_page(d, notebook_page(d->notebook, "Printers"));
    build_homes_page(d, notebook_page(d->notebook, "Home Dirs"));

    ResourceList defaults_r;
    defaults_r.attach_widget(XmNtopAttachment, XmNtopWidget, d->notebook)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget defaults = with_default_ring(
        defaults_r.create_managed("Load defaults", xmPushButtonWidgetClass, d->form));
    XtAddCallback(defaults, XmNactivateCallback, SMB_defaults_CB, d);

    auto [ok, cancel] = share_button_row(d->form, defaults, 160);
    XtAddCallback(ok, XmNactivateCallback, write_CB, d);
    XtAddCallback(cancel, XmNactivateCallback, SMB_Cancel, d->shell);
    // Return in any field or on a toggle presses OK, through the pages and the notebook.
    dialog_keys(d->form, ok, cancel);

    XtSetSensitive(d->notebook, running);
    if (smb_conf_exists || sections_known)
        set_actual(d);
    else
        set_defaults(d);
    // Typing starts in the first field when the pages are editable, else at the choice that
    // makes them so; the form would give the keys to Load defaults. The first field is found
    // through each manager on the way, the notebook and its page.
    if (running) {
        focus_first(d->form, d->notebook);
        focus_first(d->notebook, global_page);
        focus_first(global_page, d->g_t1);
    } else {
        focus_first(d->form, rc);
    }
    publish_server_dialog(d);
    XtPopup(d->shell, XtGrabNone);
}

void smb_set_actual() {
    if (last_server_dialog) set_actual(last_server_dialog);
}

void smb_set_defaults() {
    if (last_server_dialog) set_defaults(last_server_dialog);
}

void smb_get_actual() {
    smb_server_dialog* d = pulling_dialog ? pulling_dialog : last_server_dialog;
    if (d) get_actual(d);
}

void write_CB(Widget, XtPointer client, XtPointer) {
    auto* d = static_cast<smb_server_dialog*>(client);
    // The values are pulled before the shell goes: outside an event dispatch its
    // destruction, and the record's with it, happen at once.
    pulling_dialog = d;
    smb_outcome out = smb_commit(0, nullptr);
    pulling_dialog = nullptr;
    if (out.reloaded) sections_known = true;
    if (out.written) {
        sections_known = true;
        close_dialog(d->shell);
        return;
    }
    // The dialog stays, so nothing typed is lost to a failed write; over a file changed
    // elsewhere it shows what the file now holds.
    if (out.reloaded) set_actual(d);
    share_warning(d->shell, out.message);
}

void SMB_Cancel(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}

void SMB_defaults_CB(Widget, XtPointer client, XtPointer) {
    set_defaults(static_cast<smb_server_dialog*>(client));
}

// Armed, not changed: the notebook follows the press, even one released outside the toggle.
void SMB_server_toggles(Widget, XtPointer client, XtPointer) {
    const auto* ref = static_cast<const smb_server_dialog::toggle_ref*>(client);
    XtSetSensitive(ref->dialog->notebook, ref->code == 100);
}

// ---- Adding a share ----

std::string share_field_text(const std::string& typed) {
    std::string text = smb_syntax::blank_line_ends(typed);
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

smb_share_params new_share(const new_share_fields& f) {
    smb_share_params s;
    s.name = share_field_text(f.name);
    s.comment = share_field_text(f.comment);
    s.path = share_field_text(f.path);
    if (!s.path.empty()) s.path = smb_normal_path(s.path);
    s.valid_users = share_field_text(f.valid_users);
    s.write_list = share_field_text(f.write_list);
    s.printer = share_field_text(f.printer);
    s.browseable = f.browseable;
    s.bpublic = f.bpublic;
    // Samba keeps only the later of the two lines, so they must agree.
    bool writable = f.writable && !f.read_only;
    s.writable = writable;
    s.read_only = !writable;
    s.printable = f.printable;
    s.create_mode.clear();
    // What the user ticked; a toggle left off leaves the setting to [global] where it has
    // one. The texts are written when they hold something.
    if (f.browseable) s.set_by_user |= smb_bit(smb_field::browseable);
    if (f.bpublic) s.set_by_user |= smb_bit(smb_field::bpublic);
    if (f.writable || f.read_only) s.set_by_user |= smb_bit(smb_field::writable);
    if (f.printable) s.set_by_user |= smb_bit(smb_field::printable);
    return s;
}

std::string share_refusal(const new_share_fields& fields, const smb_share_params& share) {
    // Samba cannot hold a line end in a value: turned into a blank, it would share another
    // directory, or name another share.
    if (fields.path.find_first_of("\r\n") != std::string::npos)
        return "a share path cannot hold a line end";
    if (fields.name.find_first_of("\r\n") != std::string::npos)
        return "a share name cannot hold a line end";
    // Only a working directory that cannot be named leaves a typed path without its share.
    if (share.path.empty() && !share_field_text(fields.path).empty())
        return "cannot make the path \"" + share_field_text(fields.path) + "\" absolute";
    const std::string& name = share.name;
    if (name.empty()) return "the share name is empty";
    if (name.find_first_of("[]") != std::string::npos)
        return "a share name cannot hold \"[\" or \"]\"";
    // Samba would merge a section of the same name into the one it meets first.
    if (smb_reserved_name(name)) return "\"" + name + "\" names a section of its own";
    for (const smb_share_params& share : smb_all_shares)
        if (smb_names_equal(name, share.name)) return "a share named \"" + share.name + "\" exists";
    return "";
}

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
    // Asked again of the model the change is made on: the file may have changed since.
    auto add = [&fields, &share] {
        std::string refusal = share_refusal(fields, share);
        if (!refusal.empty()) return "share not added: " + refusal;
        smb_all_shares.push_back(share);
        smb_n_shares = static_cast<int>(smb_all_shares.size());
        return std::string();
    };
    std::string refusal = share_refusal(fields, share);
    if (!refusal.empty()) {
        // The dialog stays, with what was typed, so the name can be mended.
        std::string message = "share not added: " + refusal;
        fprintf(stderr, "quorvel: %s\n", message.c_str());
        share_warning(d->shell, message);
        return;
    }
    smb_outcome out = smb_commit(1, add);
    if (out.reloaded) sections_known = true;
    if (out.written)
        close_dialog(d->shell);
    else
        share_warning(d->shell, out.message);
}

void local_cancel_CB(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}

// ---- Listing and removing shares ----

int find_share(const smb_share_params& share) {
    for (size_t i = 0; i < smb_all_shares.size(); ++i)
        if (same_share(smb_all_shares[i], share)) return static_cast<int>(i);
    return -1;
}

void remove_share_at(size_t index) {
    if (index >= smb_all_shares.size()) return;
    if (index + 1 < smb_all_shares.size()) smb_all_shares[index] = std::move(smb_all_shares.back());
    smb_all_shares.pop_back();
    smb_n_shares = static_cast<int>(smb_all_shares.size());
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
    auto remove = [&item, &gone] {
        if (item.is_tmp) {
            gone = !tmp_is_shared;
            if (gone) return std::string("share not removed: /tmp is not shared");
            tmp_is_shared = 0;
            smb_tmp_section = smb_tmp_params();
            return std::string();
        }
        int index = find_share(item.share);
        for (size_t i = 0; index < 0 && i < smb_all_shares.size(); ++i)
            if (smb_all_shares[i].name == item.share.name) index = static_cast<int>(i);
        gone = index < 0;
        if (gone) return "share not removed: there is no share \"" + item.share.name + "\"";
        remove_share_at(static_cast<size_t>(index));
        return std::string();
    };
    smb_outcome out = smb_commit(1, remove);
    if (out.reloaded) sections_known = true;
    if (out.written || gone)
        close_dialog(d->shell);
    else
        share_warning(d->shell, out.message);
}

// ---- Warnings and the restart question ----

namespace {

const char smb_init_script[] = "/etc/rc.d/init.d/smb";

} // namespace

void share_warning(Widget over, const std::string& text) {
    XmStr message = XmStr::plain(text);
    ResourceList r;
    r.add(XmNmessageString, message.get())
        .add(XmNtitle, "quorvel: Can't do that")
        .add(XmNdeleteResponse, XmDESTROY);
    Widget box = XmCreateWarningDialog(over ? over : top_level, const_cast<char*>("smb_warning"),
                                       r.data(), r.size());
    // One answer: it has been read.
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, destroy_shell_CB, nullptr);
    // Escape presses the hidden Cancel, which by itself would only hide the box.
    XtAddCallback(box, XmNcancelCallback, destroy_shell_CB, nullptr);
    XtManageChild(box);
}

void smb_restart() {
    XmStr message = XmStr::lines("A new configuration has been saved as /etc/smb.conf.  The old\n"
                                 "configuration is in /etc/smb.conf.old.\n\n"
                                 "In order for these changes to take effect, you must restart the\n"
                                 "SMB daemons.  Do you wish to do that now?");
    XmStr restart = XmStr::lines("Restart");
    XmStr dont = XmStr::lines("Don't Restart");
    ResourceList r;
    r.add(XmNmessageString, message.get())
        .add(XmNokLabelString, restart.get())
        .add(XmNcancelLabelString, dont.get())
        .add(XmNwidth, 500)
        // A window-manager close takes the question away without an answer.
        .add(XmNdeleteResponse, XmDESTROY)
        .add(XmNtitle, "Restart SMB server?");
    Widget box =
        XmCreateQuestionDialog(top_level, const_cast<char*>("smb_rs_now"), r.data(), r.size());
    XtManageChild(box);
    XtAddCallback(box, XmNokCallback, smb_restart_okCB, nullptr);
    XtAddCallback(box, XmNcancelCallback, smb_restart_cancelCB, nullptr);
}

namespace {

// Restarts between their stop and the end of their start, and whether the program is to end
// once the last of them is over.
int restarts_running = 0;
bool end_after_restarts = false;

void restart_over() {
    busy_end();
    --restarts_running;
    if (end_after_restarts && restarts_running == 0) exit(0);
}

} // namespace

// Stop, a pause of five seconds, start: each step from the event loop, so the windows redraw
// and answer meanwhile.
void smb_restart_okCB(Widget w, XtPointer, XtPointer) {
    fputs("Restarting...\n", stderr);
    // The windows answer while the scripts run, and show the watch until the start has ended.
    busy_begin();
    ++restarts_running;
    close_dialog(w);
    XtAppContext loop = XtWidgetToApplicationContext(top_level);
    auto overdue = [](const std::string& message) { share_warning(nullptr, message); };
    run_init_script_watched(
        loop, smb_init_script, "stop", init_script_overdue_ms,
        [loop, overdue](bool) {
            after_pause(loop, 5000, [loop, overdue] {
                run_init_script_watched(
                    loop, smb_init_script, "start", init_script_overdue_ms,
                    [](bool) { restart_over(); },
                    [overdue](const std::string& message) {
                        // The start runs, and is left to finish without the program.
                        if (end_after_restarts) exit(0);
                        overdue(message);
                    });
            });
        },
        overdue);
}

bool smb_end_after_restart() {
    if (restarts_running == 0) return false;
    if (!end_after_restarts)
        fputs("quorvel: ending once the Samba restart has started the server again\n", stderr);
    end_after_restarts = true;
    return true;
}

void smb_restart_cancelCB(Widget w, XtPointer, XtPointer) {
    close_dialog(w);
    fputs("OK, not restarting.\n", stderr);
}
