// The warning dialog: the one way a failed check is told to the user.
#pragma once

#include <X11/Intrinsic.h>

// Shows a new modeless warning for `code` (OK and Help) and returns at once.
void NoCanDo(int code);

// Destroys w, the dialog box whose button called it (its dialog shell goes with it).
void CancelCB(Widget w, XtPointer client, XtPointer call);

// The message of a warning code as shown ("\n" breaks the two-line ones).
const char* nocando_message(int code);
