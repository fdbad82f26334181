#include "commands/dircmd.h"

void dir_create_func() {}
void dir_createCB(Widget, XtPointer, XtPointer) {}
void toggleCB(Widget, XtPointer, XtPointer) {}
void chdir_goto_cancelCB(Widget, XtPointer, XtPointer) {}
void chdir_goto() {}
void chdir_goto_okCB(Widget, XtPointer, XtPointer) {}
void chdir_home() {}
void chdir_up() {}
