// The main window's menu bar: File, Directory, Share (only for real ids 0/0) and Help.
#pragma once

#include <X11/Intrinsic.h>

extern Widget dir_upone; // Directory/Up, insensitive while "/" is shown

// Builds the whole menu tree under `parent` (the main window); returns the managed bar.
Widget CreateMenuBar(Widget parent);
