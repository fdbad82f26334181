#pragma once

#include <X11/Intrinsic.h>

// selectionCallback of fm_container: the path field follows the selected icon.
void fm_container_select(Widget w, XtPointer client, XtPointer call);
