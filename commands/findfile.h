// Find, its results windows, and copying a dropped path into the current directory.
#pragma once

#include <X11/Intrinsic.h>

void FindFileDialog();
void find_b1_CB(Widget w, XtPointer client, XtPointer call);
void find_b2_CB(Widget w, XtPointer client, XtPointer call);
void find_CB(Widget w, XtPointer client, XtPointer call);
void f_cancelCB(Widget w, XtPointer client, XtPointer call);
void FindMenuCallback(Widget w, XtPointer client, XtPointer call);

// destinationCallback of fm_container, and its transfer procedure.
void FindFileTransfer(Widget w, XtPointer client, XtPointer call);
void FinishTransfer(Widget w, XtPointer client, XtPointer call);
