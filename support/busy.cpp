#include "support/busy.h"

#include "support/toolkit.h"

#include <X11/IntrinsicP.h>
#include <X11/Vendor.h>
#include <X11/cursorfont.h>
#include <Xm/Xm.h>

#include <vector>

namespace {

int depth = 0;
Cursor watch = None;

// The windows of shells below `w`: pop-ups of top_level, and those of a dialog (a warning
// over it). Menus are left alone; they do not stand while the program waits.
void collect_windows(Widget w, std::vector<Window>& out) {
    if (!XtIsWidget(w)) return; // a gadget has neither children nor pop-ups
    for (Cardinal i = 0; i < w->core.num_popups; ++i) {
        Widget shell = w->core.popup_list[i];
        if (XtIsVendorShell(shell) && XtIsRealized(shell)) out.push_back(XtWindow(shell));
        collect_windows(shell, out);
    }
    if (!XtIsComposite(w)) return;
    auto* composite = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < composite->composite.num_children; ++i)
        collect_windows(composite->composite.children[i], out);
}

// The windows of the program: the main window's shell and every realised shell below it.
std::vector<Window> program_windows() {
    std::vector<Window> out;
    if (XtIsRealized(top_level)) out.push_back(XtWindow(top_level));
    collect_windows(top_level, out);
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
