// A key press made as the X server would deliver it, for the GUI tests and the drawing
// benchmark alike: no test framework here.
#pragma once

#include <X11/Intrinsic.h>

// A KeyPress of `sym` addressed to the window of `w`, stamped just after the last event the
// toolkit handled, ready for XSendEvent.
XEvent key_press_event(Widget w, KeySym sym);
