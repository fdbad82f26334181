// The toolkit's application objects, made once at start-up. Every floor of the program may
// use them: dialogs hang from the shell, and work that must wait adds itself to the context.
#pragma once

#include <X11/Intrinsic.h>

extern XtAppContext app;
extern Widget top_level; // the application shell, parent of every dialog and window
