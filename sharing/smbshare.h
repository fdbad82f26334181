// Share / Add SMB share and Share / List SMB shares: the dialogs that add a share and that
// remove one (or the /tmp share).
#pragma once

#include <X11/Intrinsic.h>

// The add-share dialog opened last.
extern Widget smb_new_path, smb_new_share_name, smb_new_comment, smb_new_printer;
extern Widget smb_new_valid_users, smb_new_write_list;
extern Widget smb_new_browseable, smb_new_bpublic, smb_new_read_only, smb_new_writable;
extern Widget smb_new_printable;

// The list of the list-shares dialog opened last.
extern Widget list_list;

// Share / Add SMB share, with the selected item's path or null.
void SMB_add_share(const char* path);
// Share / List SMB shares.
void SMB_list_shares();
void local_add_CB(Widget w, XtPointer client, XtPointer call);
void local_remove_CB(Widget w, XtPointer client, XtPointer call);
// client: the dialog's shell, which it destroys.
void local_cancel_CB(Widget w, XtPointer client, XtPointer call);
