#include "support/busy.h"

#include "browser/main.h"

#include <X11/IntrinsicP.h>
#include <X11/cursorfont.h>
#include <Xm/Xm.h>

#include <vector>

namespace {

int depth = 0;
Cursor watch = None;

// The windows of the program: the main window's shell and every realised pop-up of it.
std::vector<Window> program_windows() {
    std::vector<Window> out;
    if (XtIsRealized(top_level)) out.push_back(XtWindow(top_level));
    for (Cardinal i = 0; i < top_level->core.num_popups; ++i) {
        Widget shell = top_level->core.popup_list[i];
        if (XtIsRealized(shell)) out.push_back(XtWindow(shell));
    }
    return out;
}

} // namespace

void busy_begin() {
    if (depth++ > 0 || !top_level) return;
    Display* dpy = XtDisplay(top_level);
    if (watch == None) watch = XCreateFontCursor(dpy, XC_watch);
    // A shell's cursor is what every window inside it shows that has none of its own.
    for (Window w : program_windows())
        XDefineCursor(dpy, w, watch);
    XSync(dpy, False);
    XmUpdateDisplay(top_level);
}

void busy_end() {
    if (depth == 0 || --depth > 0 || !top_level) return;
    Display* dpy = XtDisplay(top_level);
    for (Window w : program_windows())
        XUndefineCursor(dpy, w);
    XFlush(dpy);
}

bool busy_now() {
    return depth > 0;
}
