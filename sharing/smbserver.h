// Share / SMB Server...: the dialog of the Samba server's own settings, and the write that
// every change of the Share menu ends in.
#pragma once

#include "smbmodel/smbsettings.h"

#include <X11/Intrinsic.h>

// The widgets of the SMB server dialog opened last (null when it is gone). The dialog's own
// buttons and toggles act on their own dialog, not on these.
extern Widget smb_form, smb_notebook;
extern Widget smb_g_t1, smb_g_t2, smb_g_t3, smb_g_t4, smb_g_t5a, smb_g_t5b, smb_g_t5c, smb_g_t6;
extern Widget smb_tmp_share;
extern Widget smb_p_t1, smb_p_t2, smb_p_t3, smb_p_t4, smb_p_t5, smb_p_t6;
extern Widget smb_h_t1, smb_h_t2, smb_h_t3, smb_h_t4;

// Share / SMB Server...
void SMB_server_config();
// Model to widgets and defaults to widgets, on the dialog opened last.
void smb_set_actual();
void smb_set_defaults();
// Widgets to values: the fields of the dialog opened last into `values` (the fields it
// shows, the rest left as they are). False, `values` untouched, when none is open.
bool smb_get_actual(smb_server_values& values);
void write_CB(Widget w, XtPointer client, XtPointer call);
void SMB_Cancel(Widget w, XtPointer client, XtPointer call);
void SMB_defaults_CB(Widget w, XtPointer client, XtPointer call);
void SMB_server_toggles(Widget w, XtPointer client, XtPointer call);

// Writes the model to /etc/smb.conf, the old file kept as /etc/smb.conf.old, then asks
// whether to restart. With 0 the fields of the SMB server dialog opened last are taken first
// (smb_get_actual), and nothing is written over a file changed since it was read. A failed
// write leaves the old file and the model as they were, says why on standard error and in a
// warning, and asks nothing.
void write_smb_config(int which);
