// The NFS server dialog: starts or stops the NFS server through its init script.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

// 1 when the NFS server counts as running: probed at each opening of the dialog, and set by
// an OK that ran the init script.
extern unsigned char nfs_is_running;
// The shell and the "Enable NFS server" toggle of the dialog opened last (null when it is
// gone). Each dialog's buttons act on their own dialog, not on these.
extern Widget nfs_shell;
extern Widget nfs_t1;

// Sets nfs_is_running from whether /var/lock/subsys/nfs can be opened for reading.
void scan_for_nfs();
// Share / NFS Server...: probes the state anew and opens the dialog.
void nfs_server_config();
// OK and Cancel of the dialog.
void nfs_generalCB(Widget w, XtPointer client, XtPointer call);

// The init script's argument that turns a server found in one state into the chosen one:
// "start", "stop", or null when nothing is to be run.
const char* nfs_script_argument(bool found_running, bool chosen_running);
