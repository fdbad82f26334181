// File commands: Run, Delete, Copy and Move.
#pragma once

#include <X11/Intrinsic.h>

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
