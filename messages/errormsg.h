// The warning dialog: the one way a failed check is told to the user.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

// Warning codes (nocando_code): the failed check each names. A warning's Help opens the
// help topic of the same number.
constexpr int warn_cannot_read = 1;
constexpr int warn_cannot_run = 3;
constexpr int warn_cannot_delete = 4;
constexpr int warn_cannot_enter = 5;
constexpr int warn_not_found = 6;
constexpr int warn_not_executable = 7;
constexpr int warn_source_unreadable = 8;
constexpr int warn_destination_unwritable = 9;
constexpr int warn_operation_failed = 10;
constexpr int warn_source_unremovable = 11;
constexpr int warn_smb_not_running = 12;
constexpr int warn_not_a_directory = 13;
constexpr int warn_does_not_exist = 14;
constexpr int warn_directory_unwritable = 15;
constexpr int warn_name_exists = 16;
constexpr int warn_find_failed = 17;

// Shows a new modeless warning for `code` (OK and Help) and returns at once.
void NoCanDo(int code);

// As NoCanDo, with `detail` shown below the code's message ("\n" breaks it into lines): what
// a failed tool said, for instance.
void NoCanDoDetail(int code, const std::string& detail);

// Closes the dialog of w, the box whose button called it: its dialog shell goes, and the box
// with it.
void CancelCB(Widget w, XtPointer client, XtPointer call);

// The message of a warning code as shown ("\n" breaks the two-line ones).
const char* nocando_message(int code);
