// File commands: Run, Delete, Copy and Move.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

void RunSelectedFile(const char* path);
void RunUnselectedFile();
void RunUnselectedFile_ok(Widget w, XtPointer client, XtPointer call);

void DeleteFile(const char* path);
void DeleteCB(Widget w, XtPointer client, XtPointer call);

// path may be null: the source field then starts empty.
void CopyFile(const char* path);
void MoveFile(const char* path);
void CopyMoveFile(const char* path, int operation); // operation: 1 copy, 0 move
void CM_CB(Widget w, XtPointer client, XtPointer call);

// The client value of the copy and move dialog's Cancel button.
constexpr int cm_cancel_code = 69;

// The first entry of the colon-separated directory list `search_path` (an empty entry
// is the working directory) that holds an item called `name`, as directory "/" name;
// empty when none does or `search_path` is null.
std::string find_in_path(const std::string& name, const char* search_path);

// The delete question's message for `path`.
std::string delete_question_text(const std::string& path, bool is_directory);

// A copy and move field's text as a full path: unchanged when it begins with "/",
// otherwise `wd`, "/" and the text (the empty text included).
std::string cm_full_path(const std::string& text, const std::string& wd);
// `path` cut before its last "/" (trailing ones ignored); "/" when that is the first one,
// "." when there is none. Nothing is looked up on disk.
std::string lexical_parent(const std::string& path);
// The checks of a copy (operation 1) or move (0) between two full paths, in their order:
// 0 when the tool may run, else the warning code (8, 9 or 11).
int copy_move_refusal(const std::string& source, const std::string& dest, int operation);
