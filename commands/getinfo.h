// The information window of File/Info.
#pragma once

#include <X11/Intrinsic.h>

void display_info(const char* path);
void InfoDone(Widget w, XtPointer client, XtPointer call);
