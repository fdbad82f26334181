#include "commands/filecmd.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/permission.h"
#include "messages/errormsg.h"
#include "messages/helpsys.h"
#include "support/childproc.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// Starts a checked item; otherwise names why not. The two ways of Run differ only in the
// order of their checks, so each says its own.
void run_if_allowed(const std::string& path, const struct stat& st, bool typed) {
    if (typed) {
        if (!IsExecutable(st))
            NoCanDo(3);
        else if (S_ISDIR(st.st_mode))
            NoCanDo(7);
        else
            run_program(path);
        return;
    }
    if (S_ISDIR(st.st_mode))
        NoCanDo(7);
    else if (IsExecutable(st))
        run_program(path);
    else
        NoCanDo((st.st_mode & 0111) ? 3 : 7);
}

void run_typed(const std::string& text) {
    std::string path = text;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // A bare name that is not in the working directory is a command name, as the help
        // text of the prompt promises.
        if (text.find('/') != std::string::npos) {
            NoCanDo(14);
            return;
        }
        path = find_in_path(text, std::getenv("PATH"));
        if (path.empty() || stat(path.c_str(), &st) != 0) {
            NoCanDo(14);
            return;
        }
    }
    run_if_allowed(path, st, true);
}

// The question's own copy of its path, released with the question however it ends.
void free_delete_path(Widget, XtPointer client, XtPointer) {
    delete static_cast<std::string*>(client);
}

Widget cm_child(Widget w, const char* name) {
    for (Widget form = w; form; form = XtParent(form))
        if (std::string(XtName(form)) == "cm_form") return XtNameToWidget(form, name);
    return nullptr;
}

} // namespace

std::string find_in_path(const std::string& name, const char* search_path) {
    if (!search_path || name.empty()) return {};
    std::string list = search_path;
    size_t start = 0;
    while (true) {
        size_t end = list.find(':', start);
        std::string dir =
            list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate =
            dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0) return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

void RunSelectedFile(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        NoCanDo(14);
        return;
    }
    run_if_allowed(path, st, false);
}

void RunUnselectedFile() {
    XmStr label = XmStr::lines("Name of program to run:");
    ResourceList r;
    r.add(XmNtitle, "Run which file?").add(XmNselectionLabelString, label.get());
    Widget box =
        XmCreatePromptDialog(top_level, const_cast<char*>("rundialog_sh"), r.data(), r.size());
    XtAddCallback(box, XmNokCallback, RunUnselectedFile_ok, nullptr);
    XtAddCallback(box, XmNcancelCallback, CancelCB, nullptr);
    XtAddCallback(box, XmNhelpCallback, HelpTopic, int_client(101));
    XtManageChild(box);
}

void RunUnselectedFile_ok(Widget w, XtPointer, XtPointer call) {
    auto* cbs = static_cast<XmSelectionBoxCallbackStruct*>(call);
    std::string text;
    if (cbs && cbs->value && cbs->length > 0) {
        char* raw = nullptr;
        if (XmStringGetLtoR(cbs->value, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &raw)) {
            XtText owner(raw);
            text = owner.str();
        }
    }
    if (!text.empty()) run_typed(text);
    XtDestroyWidget(w);
}

std::string delete_question_text(const std::string& path, bool is_directory) {
    if (is_directory) return "Really delete directory " + path + "\nand all its subdirectories?";
    return "Really delete " + path + "?";
}

void DeleteFile(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        NoCanDo(14);
        return;
    }
    if (!IsWritable(st)) {
        NoCanDo(4);
        return;
    }
    auto* copy = new std::string(path);
    XmStr message = XmStr::lines(delete_question_text(*copy, S_ISDIR(st.st_mode)));
    ResourceList r;
    // A close by the window manager ends the question for good, so its copy goes too.
    r.add(XmNmessageString, message.get())
        .add(XmNtitle, "Delete this file?")
        .add(XmNdeleteResponse, XmDESTROY);
    Widget box =
        XmCreateWarningDialog(top_level, const_cast<char*>("delete_dialog1"), r.data(), r.size());
    XtAddCallback(box, XmNdestroyCallback, free_delete_path, copy);
    XtAddCallback(box, XmNokCallback, DeleteCB, copy);
    XtAddCallback(box, XmNcancelCallback, CancelCB, nullptr);
    XtAddCallback(box, XmNhelpCallback, HelpTopic, int_client(104));
    XtManageChild(box);
}

void DeleteCB(Widget w, XtPointer client, XtPointer) {
    const std::string& path = *static_cast<std::string*>(client);
    run_and_wait({"rm", "-r", "-f", "--", path});
    refresh();
    // The copy is freed by the box's destroy callback once the toolkit completes this.
    XtDestroyWidget(w);
}

void CopyFile(const char* path) {
    CopyMoveFile(path, 1);
}

void MoveFile(const char* path) {
    CopyMoveFile(path, 0);
}

void CopyMoveFile(const char* path, int operation) {
    bool copy = operation == 1;
    XmStr first_label = XmStr::simple(copy ? "Copy this file:" : "Move this file:");
    XmStr to_label = XmStr::simple("to:");
    XmStr ok_label = XmStr::simple("OK");
    XmStr cancel_label = XmStr::simple("Cancel");
    XmStr help_label = XmStr::simple("Help");

    ResourceList shell_r;
    shell_r.add(XmNtitle, copy ? "Copy" : "Move").add(XmNwidth, 300);
    Widget shell = XtCreatePopupShell("cm_shell", vendorShellWidgetClass, top_level, shell_r.data(),
                                      shell_r.size());
    Widget form = XtCreateManagedWidget("cm_form", xmFormWidgetClass, shell, nullptr, 0);

    ResourceList label_r;
    label_r.add(XmNlabelString, first_label.get())
        .attach_form(XmNtopAttachment)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget cm_label =
        XtCreateManagedWidget("cm_label", xmLabelWidgetClass, form, label_r.data(), label_r.size());

    ResourceList source_r;
    source_r.add(XmNvalue, path ? path : "")
        .attach_widget(XmNtopAttachment, XmNtopWidget, cm_label)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget source_tf = XtCreateManagedWidget("source_tf", xmTextFieldWidgetClass, form,
                                             source_r.data(), source_r.size());
    XtAddCallback(source_tf, XmNactivateCallback, CM_CB, int_client(operation));
    focus_first(form, source_tf);

    ResourceList to_r;
    to_r.add(XmNlabelString, to_label.get())
        .attach_widget(XmNtopAttachment, XmNtopWidget, source_tf)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget cm_labl2 =
        XtCreateManagedWidget("cm_labl2", xmLabelWidgetClass, form, to_r.data(), to_r.size());

    ResourceList dest_r;
    dest_r.attach_widget(XmNtopAttachment, XmNtopWidget, cm_labl2)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget dest_tf = XtCreateManagedWidget("dest_tf", xmTextFieldWidgetClass, form, dest_r.data(),
                                           dest_r.size());
    XtAddCallback(dest_tf, XmNactivateCallback, CM_CB, int_client(operation));

    ResourceList ok_r;
    ok_r.add(XmNlabelString, ok_label.get())
        .add(XmNwidth, 100)
        .attach_widget(XmNtopAttachment, XmNtopWidget, dest_tf)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNbottomAttachment);
    Widget cm_ok =
        XtCreateManagedWidget("cm_ok", xmPushButtonWidgetClass, form, ok_r.data(), ok_r.size());
    XtAddCallback(cm_ok, XmNactivateCallback, CM_CB, int_client(operation));

    ResourceList cancel_r;
    cancel_r.add(XmNlabelString, cancel_label.get())
        .add(XmNwidth, 100)
        .attach_widget(XmNtopAttachment, XmNtopWidget, dest_tf)
        .attach_widget(XmNleftAttachment, XmNleftWidget, cm_ok)
        .attach_form(XmNbottomAttachment);
    Widget cm_cancel = XtCreateManagedWidget("cm_cancel", xmPushButtonWidgetClass, form,
                                             cancel_r.data(), cancel_r.size());
    XtAddCallback(cm_cancel, XmNactivateCallback, CM_CB, int_client(cm_cancel_code));

    ResourceList help_r;
    help_r.add(XmNlabelString, help_label.get())
        .add(XmNwidth, 100)
        .attach_widget(XmNtopAttachment, XmNtopWidget, dest_tf)
        .attach_widget(XmNleftAttachment, XmNleftWidget, cm_cancel)
        .attach_form(XmNrightAttachment)
        .attach_form(XmNbottomAttachment);
    Widget cm_help = XtCreateManagedWidget("cm_help", xmPushButtonWidgetClass, form, help_r.data(),
                                           help_r.size());
    XtAddCallback(cm_help, XmNactivateCallback, HelpTopic, int_client(102));

    XtPopup(shell, XtGrabExclusive);
}

std::string cm_full_path(const std::string& text, const std::string& wd) {
    if (!text.empty() && text[0] == '/') return text;
    return wd + "/" + text;
}

std::string lexical_parent(const std::string& path) {
    if (path.empty()) return ".";
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int copy_move_refusal(const std::string& source, const std::string& dest, int operation) {
    struct stat src_st;
    if (stat(source.c_str(), &src_st) != 0 || !IsReadable(src_st)) return 8;

    struct stat dst_st;
    if (stat(dest.c_str(), &dst_st) == 0) {
        if (!IsWritable(dst_st)) return 9;
    } else if (errno != ENOENT) {
        return 9; // on the way to it lies an unsearchable directory or a non-directory
    } else if (your_uid != 0) {
        // A new name: what must be writable is the directory that would receive it.
        struct stat parent_st;
        if (stat(lexical_parent(dest).c_str(), &parent_st) != 0 || !IsWritable(parent_st)) return 9;
    }

    if (operation == 0 && !IsWritable(src_st)) return 11;
    return 0;
}

void CM_CB(Widget w, XtPointer client, XtPointer) {
    int operation = client_int(client);
    Widget source_tf = cm_child(w, "source_tf");
    Widget dest_tf = cm_child(w, "dest_tf");
    if (!source_tf || !dest_tf) return;
    std::string source_text = XtText(XmTextFieldGetString(source_tf)).str();
    std::string dest_text = XtText(XmTextFieldGetString(dest_tf)).str();
    // The shell goes on every button; a refusal below then stands alone.
    XtDestroyWidget(XtParent(XtParent(source_tf)));
    if (operation == cm_cancel_code) return;

    std::string source = cm_full_path(source_text, current_wd);
    std::string dest = cm_full_path(dest_text, current_wd);
    if (int refusal = copy_move_refusal(source, dest, operation)) {
        NoCanDo(refusal);
        return;
    }
    run_and_wait({operation == 1 ? "cp" : "mv", "--", source, dest});
    refresh();
}
