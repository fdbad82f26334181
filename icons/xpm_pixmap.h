// Turning the built-in XPM pictures into pixmaps, for the icon area, the About box and the
// information window.
#pragma once

#include <X11/Intrinsic.h>

// The one conversion of a built-in XPM picture into a pixmap: the root window of the
// default screen of top_level's display, colour closeness 40000, no shape mask. 0 when the
// conversion failed.
Pixmap xpm_to_pixmap(const char* const* data);
