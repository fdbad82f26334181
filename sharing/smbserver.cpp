#include "sharing/smbserver.h"

#include "sharing/smbrestart.h"
#include "smbmodel/smbconfig.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/toolkit_locale.h"

#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Notebook.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

Widget smb_form = nullptr, smb_notebook = nullptr;
Widget smb_g_t1 = nullptr, smb_g_t2 = nullptr, smb_g_t3 = nullptr, smb_g_t4 = nullptr;
Widget smb_g_t5a = nullptr, smb_g_t5b = nullptr, smb_g_t5c = nullptr, smb_g_t6 = nullptr;
Widget smb_tmp_share = nullptr;
Widget smb_p_t1 = nullptr, smb_p_t2 = nullptr, smb_p_t3 = nullptr, smb_p_t4 = nullptr;
Widget smb_p_t5 = nullptr, smb_p_t6 = nullptr;
Widget smb_h_t1 = nullptr, smb_h_t2 = nullptr, smb_h_t3 = nullptr, smb_h_t4 = nullptr;

namespace {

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
}

void set_text(Widget field, const std::string& value) {
    XmTextFieldSetString(field, const_cast<char*>(value.c_str()));
}

void set_flag(Widget toggle, bool on) {
    XmToggleButtonSetState(toggle, on, False);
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

void get_actual(const smb_server_dialog* d, smb_server_values& v) {
    v.global.allow_hosts = text_field_value(d->g_t1);
    v.global.encrypt_passwords = toggle_is_set(d->g_t2);
    v.global.load_printers = toggle_is_set(d->g_t3);
    v.global.password_server = text_field_value(d->g_t4);
    v.global.security_user = toggle_is_set(d->g_t5a);
    v.global.security_share = toggle_is_set(d->g_t5b);
    v.global.security_server = toggle_is_set(d->g_t5c);
    v.global.workgroup = text_field_value(d->g_t6);
    v.printers.comment = text_field_value(d->p_t1);
    v.printers.browseable = toggle_is_set(d->p_t2);
    v.printers.bpublic = toggle_is_set(d->p_t3);
    v.printers.printable = toggle_is_set(d->p_t4);
    v.printers.writable = toggle_is_set(d->p_t5);
    v.printers.create_mode = text_field_value(d->p_t6);
    v.homes.comment = text_field_value(d->h_t1);
    v.homes.browseable = toggle_is_set(d->h_t2);
    v.homes.read_only = toggle_is_set(d->h_t3);
    v.homes.create_mode = text_field_value(d->h_t4);
    v.tmp_shared = toggle_is_set(d->tmp_share);
}

// The values go into the model, and are checked there, only once the file is known to be
// the one the model was read from: over a file changed since, nothing is written.
smb_outcome commit_server_values(const smb_server_values& values) {
    return smb_commit([&values] { return smb_apply_server_values(values); }, true);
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

} // namespace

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

    auto [ok, cancel] = form_button_row(d->form, defaults, 160);
    XtAddCallback(ok, XmNactivateCallback, write_CB, d);
    XtAddCallback(cancel, XmNactivateCallback, SMB_Cancel, d->shell);
    // Return in any field or on a toggle presses OK, through the pages and the notebook.
    dialog_keys(d->form, ok, cancel);

    XtSetSensitive(d->notebook, running);
    if (smb_conf_exists || smb_sections_known)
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

bool smb_get_actual(smb_server_values& values) {
    if (!last_server_dialog) return false;
    get_actual(last_server_dialog, values);
    return true;
}

void write_smb_config(int which) {
    smb_outcome out;
    if (which == 0) {
        smb_server_values values = smb_server_values_of_model();
        smb_get_actual(values);
        out = commit_server_values(values);
    } else {
        out = smb_commit(nullptr, false);
    }
    if (!out.written) share_warning(nullptr, out.message);
}

void write_CB(Widget, XtPointer client, XtPointer) {
    auto* d = static_cast<smb_server_dialog*>(client);
    // The values are taken before the shell goes: outside an event dispatch its
    // destruction, and the record's with it, happen at once.
    smb_server_values values = smb_server_values_of_model();
    get_actual(d, values);
    smb_outcome out = commit_server_values(values);
    if (out.reloaded) smb_sections_known = true;
    if (out.written) {
        smb_sections_known = true;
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
