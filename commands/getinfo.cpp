#include "commands/getinfo.h"

void display_info(const char*) {}
void InfoDone(Widget, XtPointer, XtPointer) {}
