// The Share menu's Samba dialogs: the SMB server dialog, adding and removing shares, the
// warnings of the Share menu and the question whether to restart the Samba daemons.
#pragma once

#include "smbmodel/smbconfig.h"

#include <X11/Intrinsic.h>

#include <string>

// The widgets of the SMB server dialog opened last (null when it is gone). The dialog's own
// buttons and toggles act on their own dialog, not on these.
extern Widget smb_form, smb_notebook;
extern Widget smb_g_t1, smb_g_t2, smb_g_t3, smb_g_t4, smb_g_t5a, smb_g_t5b, smb_g_t5c, smb_g_t6;
extern Widget smb_tmp_share;
extern Widget smb_p_t1, smb_p_t2, smb_p_t3, smb_p_t4, smb_p_t5, smb_p_t6;
extern Widget smb_h_t1, smb_h_t2, smb_h_t3, smb_h_t4;

// The add-share dialog opened last.
extern Widget smb_new_path, smb_new_share_name, smb_new_comment, smb_new_printer;
extern Widget smb_new_valid_users, smb_new_write_list;
extern Widget smb_new_browseable, smb_new_bpublic, smb_new_read_only, smb_new_writable;
extern Widget smb_new_printable;

// The list of the list-shares dialog opened last.
extern Widget list_list;

// Share / SMB Server...
void SMB_server_config();
// Model to widgets, defaults to widgets, and widgets to model. smb_get_actual pulls from the
// dialog whose OK is being pressed (write_smb_config(0) calls it), else from the one opened
// last; the other two act on the one opened last.
void smb_set_actual();
void smb_set_defaults();
void smb_get_actual();
void write_CB(Widget w, XtPointer client, XtPointer call);
void SMB_Cancel(Widget w, XtPointer client, XtPointer call);
void SMB_defaults_CB(Widget w, XtPointer client, XtPointer call);
void SMB_server_toggles(Widget w, XtPointer client, XtPointer call);

// Share / Add SMB share, with the selected item's path or null.
void SMB_add_share(const char* path);
// Share / List SMB shares.
void SMB_list_shares();
void local_add_CB(Widget w, XtPointer client, XtPointer call);
void local_remove_CB(Widget w, XtPointer client, XtPointer call);
// client: the dialog's shell, which it destroys.
void local_cancel_CB(Widget w, XtPointer client, XtPointer call);

// What the add-share dialog's fields hold, as typed and ticked.
struct new_share_fields {
    std::string path, name, comment, printer, valid_users, write_list;
    bool browseable = false, bpublic = false, read_only = false, writable = false;
    bool printable = false;
};

// A field's text as a share keeps it: each line end a blank, no blanks around it.
std::string share_field_text(const std::string& typed);
// The share record for those fields, each text as share_field_text makes it and the path
// made absolute against the working directory and normalised. Writable only when "Writable"
// is ticked and "Read only" is not; create mode empty.
smb_share_params new_share(const new_share_fields& fields);
// Why the share made from `fields` may not be added, or "" when it may: a name that is empty,
// holds a bracket, or is (ignoring case and blanks) that of a fixed section or of a share.
std::string share_refusal(const new_share_fields& fields, const smb_share_params& share);
// The index in smb_all_shares of the share equal to `share` in every field, or -1.
int find_share(const smb_share_params& share);
// Removes the share at `index` of smb_all_shares: the last share takes its place.
void remove_share_at(size_t index);

// The row that ends a Share menu dialog laid out on a form: OK, Cancel and Help side by side
// under `above`, OK and Cancel `width` wide, Help taking the rest (it has no action).
struct form_buttons {
    Widget ok, cancel;
};
form_buttons share_button_row(Widget form, Widget above, Dimension width);

// Shows `text` in a modeless warning over the dialog `over` (or the main window, for null),
// with one OK that closes it.
void share_warning(Widget over, const std::string& text);
// Shows the question whether to restart the Samba daemons; returns at once.
void smb_restart();
void smb_restart_okCB(Widget w, XtPointer client, XtPointer call);
// When a restart is between its stop and the end of its start, the program ends only once
// the start is over (the windows go on showing the watch): true, and it says so on standard
// error. False when no restart runs: the caller ends the program itself.
bool smb_end_after_restart();
void smb_restart_cancelCB(Widget w, XtPointer client, XtPointer call);
