// File commands: Run, Delete, Copy and Move.
#pragma once

#include "commands/filerules.h" // cm_copy, cm_move

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

void RunSelectedFile(const char* path);
void RunUnselectedFile();
void RunUnselectedFile_ok(Widget w, XtPointer client, XtPointer call);

void DeleteFile(const char* path);
void DeleteCB(Widget w, XtPointer client, XtPointer call);

// path may be null: the source field then starts empty.
void CopyFile(const char* path);
void MoveFile(const char* path);
void CopyMoveFile(const char* path, int operation); // cm_copy or cm_move
void CM_CB(Widget w, XtPointer client, XtPointer call);

// The client value of the copy and move dialog's Cancel button.
constexpr int cm_cancel_code = 69;

// Runs one of the file tools (cp, mv, rm) and waits; when it fails (status other than 0,
// killed by a signal, or not started) the user gets warning 10 naming the command and
// showing the tool's first line of error output (tool_failure_text). True when it
// succeeded. With `dir_fd` the tool runs in that directory (see run_tool).
bool run_file_tool(const std::vector<std::string>& argv, int dir_fd = -1);
