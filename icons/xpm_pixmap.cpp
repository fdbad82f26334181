/*
 * Converts built-in XPM data into a pixmap on the server of top_level's display.
 */
#include "icons/xpm_pixmap.h"

#include "support/toolkit.h"

#include <X11/xpm.h>

Pixmap xpm_to_pixmap(const char* const* data) {
    Display* dpy = XtDisplay(top_level);
    XpmAttributes attributes{};
    attributes.valuemask = XpmSize | XpmCloseness;
    attributes.closeness = 40000;
    // Starts at 0, so 0 comes back if the conversion stores no pixmap.
    Pixmap pixmap = 0;
    XpmCreatePixmapFromData(dpy, RootWindow(dpy, DefaultScreen(dpy)), const_cast<char**>(data),
                            &pixmap, nullptr, &attributes);
    return pixmap;
}
