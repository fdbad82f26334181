#include "sharing/smbrestart.h"

#include "smbmodel/smbconfig.h"
#include "support/busy.h"
#include "support/dialogs.h"
#include "support/initscript.h"
#include "support/resourcelist.h"
#include "support/toolkit.h"
#include "support/xmholders.h"

#include <Xm/MessageB.h>

#include <cstdio>
#include <cstdlib>

bool smb_sections_known = false;

smb_outcome smb_commit(const std::function<std::string()>& change, bool refuse_if_changed) {
    smb_outcome out = smb_commit_change(smb_conf_path, smb_backup_path, change, refuse_if_changed);
    if (!out.written) {
        fprintf(stderr, "quorvel: %s\n", out.message.c_str());
        return out;
    }
    for (const std::string& note : out.notes)
        fprintf(stderr, "quorvel: %s\n", note.c_str());
    smb_restart();
    return out;
}

namespace {

const char smb_init_script[] = "/etc/rc.d/init.d/smb";

} // namespace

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
