#include "sharing/nfs.h"

#include "support/busy.h"
#include "support/dialogs.h"
#include "support/fdio.h"
#include "support/initscript.h"
#include "support/resourcelist.h"
#include "support/toolkit.h"

#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

unsigned char nfs_is_running = 0;
Widget nfs_shell = nullptr;
Widget nfs_t1 = nullptr;

namespace {

const char nfs_lock_file[] = "/var/lock/subsys/nfs";
const char nfs_init_script[] = "/etc/rc.d/init.d/nfs";

// One NFS dialog: its widgets and the state the server was found in when it opened, which
// its OK compares with (another dialog's OK may have changed nfs_is_running meanwhile).
struct nfs_dialog {
    struct button_ref {
        nfs_dialog* dialog;
        int code; // 0 OK, 1 Cancel
    };
    Widget shell = nullptr;
    Widget enable = nullptr;
    bool found_running = false;
    button_ref ok{this, 0};
    button_ref cancel{this, 1};
};

// The globals name the dialog opened last only while it stands.
void forget_nfs_dialog(Widget w, XtPointer, XtPointer) {
    if (nfs_shell == w) {
        nfs_shell = nullptr;
        nfs_t1 = nullptr;
    }
}

// A toggle that shows its own name, like the buttons below.
Widget radio_toggle(const char* name, Widget rc, bool set) {
    ResourceList r;
    r.add(XmNset, set ? XmSET : XmUNSET);
    return r.create_managed(name, xmToggleButtonWidgetClass, rc);
}

} // namespace

void scan_for_nfs() {
    // Without blocking: a fifo in the lock file's place must not hang the window.
    nfs_is_running = open_nonblocking(nfs_lock_file) ? 1 : 0;
}

const char* nfs_script_argument(bool found_running, bool chosen_running) {
    if (found_running == chosen_running) return nullptr;
    return chosen_running ? "start" : "stop";
}

void nfs_server_config() {
    scan_for_nfs();
    auto* dlg = new nfs_dialog;
    dlg->found_running = nfs_is_running;
    dlg->shell = dialog_shell("NFS_server_config_popup", "Configure NFS Server");
    XtAddCallback(dlg->shell, XmNdestroyCallback, forget_nfs_dialog, nullptr);
    free_with_shell(dlg->shell, dlg);

    ResourceList form_r;
    form_r.add(XmNwidth, 240);
    Widget form = form_r.create_managed("NFS_form", xmFormWidgetClass, dlg->shell);

    ResourceList rc_r;
    rc_r.add(XmNorientation, XmVERTICAL).add(XmNradioBehavior, True).attach_form_top_row();
    Widget rc = rc_r.create_managed("NFS_rc", xmRowColumnWidgetClass, form);
    dlg->enable = radio_toggle("Enable NFS server", rc, dlg->found_running);
    radio_toggle("Disable NFS server", rc, !dlg->found_running);

    auto [ok, cancel] = form_button_row(form, rc, 80);

    // The keys start at the choice; the form would give them to OK.
    focus_first(form, rc);
    XtAddCallback(ok, XmNactivateCallback, nfs_generalCB, &dlg->ok);
    XtAddCallback(cancel, XmNactivateCallback, nfs_generalCB, &dlg->cancel);
    dialog_keys(form, ok, cancel);

    nfs_shell = dlg->shell;
    nfs_t1 = dlg->enable;
    XtPopup(dlg->shell, XtGrabNone);
}

void nfs_generalCB(Widget, XtPointer client, XtPointer) {
    const auto* ref = static_cast<const nfs_dialog::button_ref*>(client);
    nfs_dialog* dlg = ref->dialog;
    // Everything is taken before the shell goes: outside an event dispatch its destruction,
    // and the record's with it, happen at once.
    bool cancelled = ref->code == 1;
    bool found = dlg->found_running;
    bool chosen = XmToggleButtonGetState(dlg->enable);
    close_dialog(dlg->shell);
    if (cancelled) return;

    // The server is in the state chosen only if the script ran; with nothing to run, another
    // dialog may have changed it since this one opened, and nfs_is_running already says so.
    // The script runs without holding the window, under the watch; a hung one is told and
    // left to finish.
    if (const char* argument = nfs_script_argument(found, chosen)) {
        busy_begin();
        run_init_script_watched(
            XtWidgetToApplicationContext(top_level), nfs_init_script, argument,
            init_script_overdue_ms,
            [chosen](bool) {
                nfs_is_running = chosen;
                busy_end();
            },
            [](const std::string& message) { share_warning(nullptr, message); });
    }
}
