// Writing a change of the Samba model made in a Share dialog, and the question whether to
// restart the Samba daemons once it is written.
#pragma once

#include "smbmodel/smbwrite.h"

#include <X11/Intrinsic.h>

#include <functional>
#include <string>

// The three sections of the model hold more than start-up found: an OK of the SMB server
// dialog wrote them, or a Share dialog's write read them again from a file that another
// program wrote. The server dialog then shows the model even when there was no file at
// start-up, or a second OK would put the defaults back over the first. An added or removed
// share changes none of them.
extern bool smb_sections_known;

// Commits `change` to /etc/smb.conf, the old file kept as /etc/smb.conf.old
// (smb_commit_change, with `refuse_if_changed` as it says). A failure goes to standard error
// as "quorvel: MESSAGE", and so does each note of a write; a write is followed by the
// restart question. The caller shows a failure over its own dialog.
smb_outcome smb_commit(const std::function<std::string()>& change, bool refuse_if_changed);

// Shows the question whether to restart the Samba daemons; returns at once.
void smb_restart();
void smb_restart_okCB(Widget w, XtPointer client, XtPointer call);
// When a restart is between its stop and the end of its start, the program ends only once
// the start is over (the windows go on showing the watch): true, and it says so on standard
// error. False when no restart runs: the caller ends the program itself.
bool smb_end_after_restart();
void smb_restart_cancelCB(Widget w, XtPointer client, XtPointer call);
