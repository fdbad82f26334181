// Directory commands: Create, Goto, Home and Up.
#pragma once

#include <X11/Intrinsic.h>

void dir_create_func();
void dir_createCB(Widget w, XtPointer client, XtPointer call);
void toggleCB(Widget w, XtPointer client, XtPointer call);
void chdir_goto_cancelCB(Widget w, XtPointer client, XtPointer call);

void chdir_goto();
void chdir_goto_okCB(Widget w, XtPointer client, XtPointer call);
void chdir_home();
void chdir_up();
