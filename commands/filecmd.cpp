#include "commands/filecmd.h"

#include "browser/getdir.h"
#include "browser/openfile.h"
#include "browser/permission.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "messages/helpsys.h"
#include "support/busy.h"
#include "support/childproc.h"
#include "support/dialogs.h"
#include "support/paths.h"
#include "support/resourcelist.h"
#include "support/toolkit.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Starts a checked item; otherwise names why not. The two ways of Run differ only in the
// order of their checks, so each says its own.
void run_if_allowed(const std::string& path, const struct stat& st, bool typed) {
    if (typed) {
        if (!IsExecutable(st))
            NoCanDo(warn_cannot_run);
        else if (S_ISDIR(st.st_mode))
            NoCanDo(warn_not_executable);
        else
            start_program(path);
        return;
    }
    if (S_ISDIR(st.st_mode))
        NoCanDo(warn_not_executable);
    else if (IsExecutable(st))
        start_program(path);
    else
        NoCanDo((st.st_mode & 0111) ? warn_cannot_run : warn_not_executable);
}

void run_typed(const std::string& text) {
    std::string path = text;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // A bare name that is not in the working directory is a command name, as the help
        // text of the prompt promises.
        if (text.find('/') != std::string::npos) {
            NoCanDo(warn_does_not_exist);
            return;
        }
        path = find_in_path(text, std::getenv("PATH"));
        if (path.empty() || stat(path.c_str(), &st) != 0) {
            NoCanDo(warn_does_not_exist);
            return;
        }
    }
    run_if_allowed(path, st, true);
}

// One delete question: its own copy of the path and the item it names, pinned when it was
// asked; released with the question however it ends, which closes both descriptors.
struct delete_question {
    std::string path;
    pinned_item pin;
};

// One copy and move dialog. Its OK and Enter carry `act` (the operation), its Cancel
// `cancel` (cm_cancel_code), each pointing back at the dialog.
struct cm_dialog {
    struct action {
        cm_dialog* dialog = nullptr;
        int operation = 0;
    };
    Widget shell = nullptr;
    Widget source_tf = nullptr;
    Widget dest_tf = nullptr;
    action act;
    action cancel;
    // The path the caller handed over and the text the source field showed for it: a field
    // left as shown means that path, whatever bytes it holds; an edited one what it says.
    std::string given_source;
    std::string shown_source;
    bool has_source = false;
};

// A label of the dialog's form with `text`, its sides attached as `r` already says.
Widget cm_label(const char* name, Widget form, const char* text, ResourceList& r) {
    XmStr label = XmStr::simple(text);
    return r.add(XmNlabelString, label.get()).create_managed(name, xmLabelWidgetClass, form);
}

Widget cm_button(const char* name, Widget form, const char* text, ResourceList& r) {
    XmStr label = XmStr::simple(text);
    r.add(XmNlabelString, label.get()).add(XmNwidth, 100).attach_form(XmNbottomAttachment);
    return with_default_ring(r.create_managed(name, xmPushButtonWidgetClass, form));
}

} // namespace

void RunSelectedFile(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        NoCanDo(warn_does_not_exist);
        return;
    }
    run_if_allowed(path, st, false);
}

void RunUnselectedFile() {
    XmStr label = XmStr::lines("Name of program to run:");
    ResourceList r;
    // A close by the window manager destroys the prompt, as Cancel does; hidden, each close
    // would leave a dialog behind.
    r.add(XmNtitle, "Run which file?")
        .add(XmNselectionLabelString, label.get())
        .add(XmNdeleteResponse, XmDESTROY);
    Widget box =
        XmCreatePromptDialog(top_level, const_cast<char*>("rundialog_sh"), r.data(), r.size());
    XtAddCallback(box, XmNokCallback, RunUnselectedFile_ok, nullptr);
    XtAddCallback(box, XmNcancelCallback, CancelCB, nullptr);
    XtAddCallback(box, XmNhelpCallback, HelpTopic, int_client(topic_run));
    XtManageChild(box);
}

void RunUnselectedFile_ok(Widget w, XtPointer, XtPointer call) {
    auto* cbs = static_cast<XmSelectionBoxCallbackStruct*>(call);
    std::string text;
    if (cbs && cbs->value && cbs->length > 0) xmstring_ltor(cbs->value, text);
    if (!text.empty()) run_typed(text);
    close_dialog(w);
}

bool run_file_tool(const std::vector<std::string>& argv, int dir_fd) {
    tool_result result;
    {
        busy_cursor busy;
        result = run_tool(argv, dir_fd);
    }
    if (!tool_failed(result.status)) return true;
    NoCanDoDetail(warn_operation_failed, tool_failure_text(argv.empty() ? "" : argv[0], result));
    return false;
}

void DeleteFile(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        NoCanDo(warn_does_not_exist);
        return;
    }
    if (!IsWritable(st)) {
        NoCanDo(warn_cannot_delete);
        return;
    }
    // What OK removes must be what the question names: the item itself (a link, not what it
    // points to), in the directory that holds it now, whatever is renamed in the meantime.
    auto* question = new delete_question{path, {}};
    if (!pin_item(question->path, question->pin)) {
        delete question;
        NoCanDo(warn_does_not_exist);
        return;
    }
    std::string text = delete_question_text(visible_path(question->path), S_ISDIR(st.st_mode));
    XmStr message = XmStr::lines(text);
    ResourceList r;
    // A close by the window manager ends the question for good, so its copy goes too. A
    // stray Return keeps the item: the button it presses is Cancel.
    r.add(XmNmessageString, message.get())
        .add(XmNtitle, "Delete this file?")
        .add(XmNdeleteResponse, XmDESTROY)
        .add(XmNdefaultButtonType, XmDIALOG_CANCEL_BUTTON);
    Widget box =
        XmCreateWarningDialog(top_level, const_cast<char*>("delete_dialog1"), r.data(), r.size());
    fit_message_to_screen(box, text);
    free_with_shell(box, question);
    XtAddCallback(box, XmNokCallback, DeleteCB, question);
    XtAddCallback(box, XmNcancelCallback, CancelCB, nullptr);
    XtAddCallback(box, XmNhelpCallback, HelpTopic, int_client(topic_delete));
    XtManageChild(box);
}

void DeleteCB(Widget w, XtPointer client, XtPointer) {
    const auto& question = *static_cast<delete_question*>(client);
    // The question may have stood for minutes: if the name in the held directory now names
    // another item (or nothing), removing it would remove something the user never saw. rm
    // then reaches the item by its bare name from the held directory, never by the path
    // again, whose directories may lead elsewhere by now.
    std::vector<std::string> mounts;
    if (!still_pinned(question.pin)) {
        NoCanDo(warn_does_not_exist);
    } else if (!(mounts = mounts_within_pinned(question.pin)).empty()) {
        // rm would empty a tree mounted there (its option to stay on one file system does
        // not see a bind mount of the same one) and then fail on the mount point.
        std::string more = mounts.size() > 1
                               ? " (and " + std::to_string(mounts.size() - 1) + " more)"
                               : std::string();
        NoCanDoDetail(warn_operation_failed, "Nothing was removed: a file system is mounted at\n" +
                                                 visible_path(mounts[0]) + more);
    } else {
        run_file_tool(remove_pinned_argv(question.pin), question.pin.parent.get());
        refresh();
    }
    // The copy is freed by the box's destroy callback once the toolkit completes this.
    close_dialog(w);
}

void CopyFile(const char* path) {
    CopyMoveFile(path, cm_copy);
}

void MoveFile(const char* path) {
    CopyMoveFile(path, cm_move);
}

void CopyMoveFile(const char* path, int operation) {
    bool copy = operation == cm_copy;
    auto* dlg = new cm_dialog;
    dlg->act = {dlg, operation};
    dlg->cancel = {dlg, cm_cancel_code};
    if (path) {
        dlg->has_source = true;
        dlg->given_source = path;
        dlg->shown_source = visible_path(path);
    }
    dlg->shell = dialog_shell("cm_shell", copy ? "Copy" : "Move", 300);
    free_with_shell(dlg->shell, dlg);
    Widget form = XtCreateManagedWidget("cm_form", xmFormWidgetClass, dlg->shell, nullptr, 0);

    ResourceList label_r;
    label_r.attach_form_top_row();
    Widget first =
        cm_label("cm_label", form, copy ? "Copy this file:" : "Move this file:", label_r);

    ResourceList source_r;
    source_r.add(XmNvalue, dlg->shown_source.c_str())
        .attach_widget(XmNtopAttachment, XmNtopWidget, first)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    dlg->source_tf = source_r.create_managed("source_tf", xmTextFieldWidgetClass, form);
    XtAddCallback(dlg->source_tf, XmNactivateCallback, CM_CB, &dlg->act);
    focus_first(form, dlg->source_tf);

    ResourceList to_r;
    to_r.attach_widget(XmNtopAttachment, XmNtopWidget, dlg->source_tf)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget to = cm_label("cm_labl2", form, "to:", to_r);

    ResourceList dest_r;
    dest_r.attach_widget(XmNtopAttachment, XmNtopWidget, to)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    dlg->dest_tf = dest_r.create_managed("dest_tf", xmTextFieldWidgetClass, form);
    XtAddCallback(dlg->dest_tf, XmNactivateCallback, CM_CB, &dlg->act);

    ResourceList ok_r;
    ok_r.attach_widget(XmNtopAttachment, XmNtopWidget, dlg->dest_tf).attach_form(XmNleftAttachment);
    Widget cm_ok = cm_button("cm_ok", form, "OK", ok_r);
    XtAddCallback(cm_ok, XmNactivateCallback, CM_CB, &dlg->act);

    ResourceList cancel_r;
    cancel_r.attach_widget(XmNtopAttachment, XmNtopWidget, dlg->dest_tf)
        .attach_widget(XmNleftAttachment, XmNleftWidget, cm_ok);
    Widget cm_cancel = cm_button("cm_cancel", form, "Cancel", cancel_r);
    XtAddCallback(cm_cancel, XmNactivateCallback, CM_CB, &dlg->cancel);

    ResourceList help_r;
    help_r.attach_widget(XmNtopAttachment, XmNtopWidget, dlg->dest_tf)
        .attach_widget(XmNleftAttachment, XmNleftWidget, cm_cancel)
        .attach_form(XmNrightAttachment);
    Widget cm_help = cm_button("cm_help", form, "Help", help_r);
    XtAddCallback(cm_help, XmNactivateCallback, HelpTopic, int_client(topic_copy_move));
    dialog_keys(form, cm_ok, cm_cancel);

    XtPopup(dlg->shell, XtGrabExclusive);
    // A path longer than the field shows its end, the name of what is copied or moved.
    XmTextPosition end = XmTextFieldGetLastPosition(dlg->source_tf);
    XmTextFieldSetInsertionPosition(dlg->source_tf, end);
    XmTextFieldShowPosition(dlg->source_tf, end);
}

void CM_CB(Widget, XtPointer client, XtPointer) {
    const auto* action = static_cast<const cm_dialog::action*>(client);
    cm_dialog* dlg = action->dialog;
    if (dialog_closing(dlg->shell)) return; // Return in a field, then the default button
    int operation = action->operation;
    std::string source_text = text_field_value(dlg->source_tf);
    std::string dest_text = text_field_value(dlg->dest_tf);
    if (dlg->has_source && source_text == dlg->shown_source) source_text = dlg->given_source;
    // The shell goes on every button, and takes dlg with it; a refusal below then stands alone.
    close_dialog(dlg->shell);
    if (operation == cm_cancel_code) return;

    std::string source = cm_full_path(source_text, current_wd);
    std::string dest = cm_full_path(dest_text, current_wd);
    if (int refusal = copy_move_refusal(source, dest, operation)) {
        NoCanDo(refusal);
        return;
    }
    // cp would open a fifo or a device standing there, mv would put a file in the place of
    // a device node (the system's /dev/null among them).
    special_item special = special_destination(source, dest);
    if (special.kind) {
        NoCanDoDetail(warn_destination_unwritable,
                      visible_path(special.path) + " is " + special.kind + ".");
        return;
    }
    // Neither replaces what is there: a file copied or moved onto would be lost.
    std::string existing = existing_destination(source, dest);
    if (!existing.empty()) {
        NoCanDoDetail(warn_name_exists, visible_path(existing));
        return;
    }
    run_file_tool(copy_move_argv(source, dest, operation));
    refresh();
}
