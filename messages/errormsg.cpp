#include "messages/errormsg.h"

#include "messages/helpsys.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/toolkit.h"
#include "support/xmholders.h"

#include <Xm/MessageB.h>

#include <cstdint>

namespace {

struct warning_text {
    int code;
    const char* message;
};

const warning_text warning_texts[] = {
    {warn_cannot_read, "You don't have permission to read that."},
    {warn_cannot_run, "You don't have permission to run that program."},
    {warn_cannot_delete, "You don't have permission to delete that."},
    {warn_cannot_enter, "You don't have permission to enter that directory."},
    {warn_not_found, "Can't find one of the specified files."},
    {warn_not_executable, "That is not an executable file."},
    {warn_source_unreadable, "Cannot move or copy that file:\nCan't read source file."},
    {warn_destination_unwritable,
     "Cannot move or copy that file:\nCan't write to destination file."},
    {warn_operation_failed, "Operation failed!"},
    {warn_source_unremovable, "Cannot move that file:\nCan't remove the source file."},
    {warn_smb_not_running, "SMB server is not running.\nStart SMB server before making changes."},
    {warn_not_a_directory, "That's not a directory."},
    {warn_does_not_exist, "That file or directory doesn't exist."},
    {warn_directory_unwritable, "You don't have permission to write in this directory."},
    {warn_name_exists, "A file or directory with that name already exists."},
    // Codes without a text of their own still say something that fits.
    {warn_find_failed, "The find command could not be started."},
};

bool two_lines(int code) {
    return code == warn_source_unreadable || code == warn_destination_unwritable ||
           code == warn_source_unremovable || code == warn_smb_not_running;
}

} // namespace

const char* nocando_message(int code) {
    for (const warning_text& w : warning_texts)
        if (w.code == code) return w.message;
    return "That can't be done.";
}

namespace {

// `text`: the message as written, so a long one can be broken to fit the screen.
void show_warning(int code, XmString message, const std::string& text) {
    ResourceList r;
    // A warning closed by the window manager goes for good, like one closed by OK.
    r.add(XmNmessageString, message)
        .add(XmNtitle, "quorvel: Can't do that")
        .add(XmNdeleteResponse, XmDESTROY);
    Widget box =
        XmCreateWarningDialog(top_level, const_cast<char*>("nocando_warning"), r.data(), r.size());
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    XtAddCallback(box, XmNokCallback, CancelCB, nullptr);
    // Escape presses the hidden Cancel, which by itself would only hide the box: it closes
    // the warning as OK does.
    XtAddCallback(box, XmNcancelCallback, CancelCB, nullptr);
    XtAddCallback(box, XmNhelpCallback, HelpTopic, int_client(code));
    // A detail naming a long path would make the box wider than the screen, its buttons
    // beyond the edge.
    fit_message_to_screen(box, text);
    XtManageChild(box);
}

} // namespace

void NoCanDo(int code) {
    const char* text = nocando_message(code);
    XmStr message = two_lines(code) ? XmStr::lines(text) : XmStr::plain(text);
    show_warning(code, message, text);
}

void NoCanDoDetail(int code, const std::string& detail) {
    std::string text = std::string(nocando_message(code)) + "\n" + detail;
    XmStr message = XmStr::lines(text);
    show_warning(code, message, text);
}

void CancelCB(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}
