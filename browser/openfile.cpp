#include "browser/openfile.h"

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/permission.h"
#include "browser/selection.h"
#include "messages/errormsg.h"
#include "support/childproc.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <Xm/TextF.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

int start_failure_code(int error) {
    if (error == EACCES || error == EPERM) return warn_cannot_run;
    if (error == ENOEXEC) return warn_not_executable;
    return warn_operation_failed;
}

std::string start_failure_text(const std::string& path, int error) {
    std::string reason = strerror(error);
    struct stat st;
    // The file is there, so what exec did not find is the interpreter its "#!" line names.
    if (error == ENOENT && stat(path.c_str(), &st) == 0)
        reason = "the interpreter named on its first line was not found";
    else if (error == ENOEXEC)
        reason += " (neither a program nor a script beginning with \"#!\")";
    return visible_path(path) + "\ncannot be started: " + reason;
}

void start_program(const std::string& path) {
    program_start start = run_program(path);
    if (!start.started())
        NoCanDoDetail(start_failure_code(start.error), start_failure_text(path, start.error));
}

void open_path(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // A component that may not be searched is a directory the user may not enter;
        // every other failure (missing, not a directory, too long, a loop) is "doesn't exist".
        NoCanDo(errno == EACCES ? warn_cannot_enter : warn_does_not_exist);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        if (IsReadable(st) && IsExecutable(st)) {
            load_dir(path.c_str());
            DrawFileArea();
        } else {
            NoCanDo(warn_cannot_enter);
        }
        return;
    }
    if (IsExecutable(st))
        start_program(path);
    else
        NoCanDo((st.st_mode & 0111) ? warn_cannot_run : warn_not_executable);
}

void fm_openitem(Widget, XtPointer client, XtPointer) {
    std::string path;
    if (client_int(client) == open_from_path_field) {
        XtText typed(XmTextFieldGetString(fm_textfield));
        path = path_field_path(typed.str());
    } else {
        std::string name;
        if (!selected_icon_name(name)) return;
        if (name == ".") return; // opening the directory shown changes nothing
        path = item_path(name);
    }
    open_path(path);
}
