#include "commands/findfile.h"

void FindFileDialog() {}
void find_b1_CB(Widget, XtPointer, XtPointer) {}
void find_b2_CB(Widget, XtPointer, XtPointer) {}
void find_CB(Widget, XtPointer, XtPointer) {}
void f_cancelCB(Widget, XtPointer, XtPointer) {}
void FindMenuCallback(Widget, XtPointer, XtPointer) {}
void FindFileTransfer(Widget, XtPointer, XtPointer) {}
void FinishTransfer(Widget, XtPointer, XtPointer) {}
