#include "support/xerrors.h"

#include "support/toolkit.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Vendor.h>
#include <Xm/XmP.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

XErrorHandler earlier_handler = nullptr;
XtEventDispatchProc earlier_destroy_dispatcher = nullptr;

std::string error_text(Display* display, const XErrorEvent& error) {
    std::vector<char> text(256, '\0');
    XGetErrorText(display, error.error_code, text.data(), static_cast<int>(text.size()) - 1);
    return text.data();
}

std::string request_name(Display* display, const XErrorEvent& error) {
    std::vector<char> text(256, '\0');
    std::string number = std::to_string(error.request_code);
    XGetErrorDatabaseText(display, "XRequest", number.c_str(), number.c_str(), text.data(),
                          static_cast<int>(text.size()) - 1);
    return text.data();
}

Boolean dispatch_destroy_notify(XEvent* event) {
    const XDestroyWindowEvent& gone = event->xdestroywindow;
    // Reported to the window itself: a shell selects its own structure events.
    Widget w = gone.window == gone.event ? XtWindowToWidget(gone.display, gone.window) : nullptr;
    if (w && w == top_level) {
        fputs("quorvel: the main window was destroyed by another client\n", stderr);
        exit(0);
    }
    // A dialog's shell, on top_level or over another dialog; not a drag's icon.
    if (w && XtIsVendorShell(w) && !XmIsDragOverShell(w) && !w->core.being_destroyed) {
        fprintf(stderr, "quorvel: the window of %s was destroyed by another client; closing it\n",
                XtName(w));
        XtDestroyWidget(w);
    }
    return earlier_destroy_dispatcher(event);
}

} // namespace

bool vanished_window_error(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

int tolerant_x_error(Display* display, XErrorEvent* error) {
    if (!vanished_window_error(*error))
        return earlier_handler ? earlier_handler(display, error) : 0;
    fprintf(stderr,
            "quorvel: X error %s in %s (%d.%d) on 0x%lx, which no longer exists; going on\n",
            error_text(display, *error).c_str(), request_name(display, *error).c_str(),
            error->request_code, error->minor_code, error->resourceid);
    return 0;
}

void install_x_error_handler() {
    XErrorHandler old = XSetErrorHandler(tolerant_x_error);
    if (old != tolerant_x_error) earlier_handler = old;
}

void follow_destroyed_windows(Display* display) {
    XtEventDispatchProc old = XtSetEventDispatcher(display, DestroyNotify, dispatch_destroy_notify);
    if (old != dispatch_destroy_notify) earlier_destroy_dispatcher = old;
}
