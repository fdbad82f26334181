#include "commands/filecmd.h"

void RunSelectedFile(const char*) {}
void RunUnselectedFile() {}
void RunUnselectedFile_ok(Widget, XtPointer, XtPointer) {}
void DeleteFile(const char*) {}
void DeleteCB(Widget, XtPointer, XtPointer) {}
void CopyFile(const char*) {}
void MoveFile(const char*) {}
void CopyMoveFile(const char*, int) {}
void CM_CB(Widget, XtPointer, XtPointer) {}
