// The warning dialog: the one way a failed check is told to the user.
#pragma once

#include "messages/warning_codes.h"

#include <X11/Intrinsic.h>

#include <string>

// Shows a new modeless warning for `code` (OK and Help) and returns at once.
void NoCanDo(int code);

// As NoCanDo, with `detail` shown below the code's message ("\n" breaks it into lines): what
// a failed tool said, for instance.
void NoCanDoDetail(int code, const std::string& detail);

// Closes the dialog of w, the box whose button called it: its dialog shell goes, and the box
// with it.
void CancelCB(Widget w, XtPointer client, XtPointer call);

// The message of a warning code as shown ("\n" breaks the two-line ones).
const char* nocando_message(int code);
