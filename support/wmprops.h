// Every shell window of the program says which process and which machine it belongs to
// (_NET_WM_PID and WM_CLIENT_MACHINE), so window managers and tools can tell two copies of
// the program apart and find the windows of one.
#pragma once

#include <X11/Xlib.h>

// From here on every shell realized on `display` (the application shell, pop-up shells and
// the dialog shells of message boxes alike) gets both properties as soon as its window
// exists, before it is mapped.
void mark_own_windows(Display* display);
