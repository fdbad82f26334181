#include "support/wmprops.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

void set_window_owner(Widget shell) {
    Display* dpy = XtDisplay(shell);
    Window win = XtWindow(shell);
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    struct utsname names;
    if (uname(&names) != 0) return;
    std::string host = names.nodename;
    char* list[] = {host.data()};
    XTextProperty text;
    if (!XStringListToTextProperty(list, 1, &text)) return;
    XSetWMClientMachine(dpy, win, &text);
    XFree(text.value);
}

// The toolkit tells its hook object of every XtRealizeWidget; each shell is realized by a
// call of its own (pop-ups when they first pop up), and maps only after it.
void mark_realized_shell(Widget, XtPointer, XtPointer call) {
    const auto* change = static_cast<const XtChangeHookDataRec*>(call);
    if (!change || !change->type || strcmp(change->type, XtHrealizeWidget) != 0) return;
    Widget w = change->widget;
    if (w && XtIsWMShell(w) && XtIsRealized(w)) set_window_owner(w);
}

} // namespace

void mark_own_windows(Display* display) {
    XtAddCallback(XtHooksOfDisplay(display), XtNchangeHook, mark_realized_shell, nullptr);
}
