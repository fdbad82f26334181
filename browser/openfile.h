#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>

// Client value of fm_openitem that takes the path from the path field.
constexpr intptr_t open_from_path_field = 10;

// Opens an item: the path field's text (client value 10) or the selected icon (any other).
// A directory is entered, an executable item started in the background; refusals warn.
void fm_openitem(Widget w, XtPointer client, XtPointer call);

// The checks and the action of opening `path`, shared by both sources.
void open_path(const std::string& path);

// Starts `path` in the background (run_program). A start the system refuses shows a
// warning naming the path and the reason (start_failure_code, start_failure_text).
void start_program(const std::string& path);
// The warning of a start that failed with `error`: 3 when execution is not permitted, 7
// for a file that is neither a program nor a script naming its interpreter, 10 otherwise.
int start_failure_code(int error);
// Its detail: the path as shown, and why it cannot be started.
std::string start_failure_text(const std::string& path, int error);
