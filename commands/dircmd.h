// Directory commands: Create, Goto, Home and Up.
#pragma once

#include <X11/Intrinsic.h>

#include <string>
#include <sys/types.h>

void dir_create_func();
void dir_createCB(Widget w, XtPointer client, XtPointer call);
void toggleCB(Widget w, XtPointer client, XtPointer call);
void chdir_goto_cancelCB(Widget w, XtPointer client, XtPointer call);

void chdir_goto();
void chdir_goto_okCB(Widget w, XtPointer client, XtPointer call);
void chdir_home();
void chdir_up();

// The permission bits a Create dialog starts with.
constexpr mode_t dir_create_preset = 0755;

// The mode after a permission toggle changed: a toggle now set adds its bit, one now unset
// flips it (it was set, since toggle and mode agree). Only the bits of 0777 are touched.
mode_t toggled_mode(mode_t mode, mode_t bit, bool set);

// 0 when a subdirectory may be created in `dir`, else warn_directory_unwritable (not
// writable, or its status cannot be read).
int create_check(const std::string& dir);

// What a Create came to: `code` 0 when the directory was made, else the warning to show,
// with `detail` below its message when there is more to say.
struct create_outcome {
    int code = 0;
    std::string detail;
};

// Makes the subdirectory `name` of `dir` with `mode` (the file-creation mask still
// applies). Only a direct subdirectory: a name holding "/" is refused (warn_operation_failed,
// nothing made), as are "." and ".." and the empty name, which name `dir` or its parent
// (warn_name_exists). A name that exists already is warn_name_exists; a mkdir refused for
// want of permission or on a read-only file system warn_directory_unwritable, any other
// failure (a name too long, no space ...) warn_operation_failed, each with the reason.
create_outcome create_subdirectory(const std::string& dir, const std::string& name, mode_t mode);

// 0 when `path`, taken exactly as typed, may be entered by Goto, else the warning code:
// warn_does_not_exist nothing there (or its status is undetermined), warn_cannot_enter not
// readable, warn_not_a_directory not a directory.
int goto_check(const std::string& path);
