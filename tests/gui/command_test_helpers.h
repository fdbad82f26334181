// Helpers of the File command GUI tests (Info, Run, Delete, Copy and Move). Include after
// tests/gui/harness.h.
#pragma once

#include "browser/permission.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Runs as another user and puts the program's identity back afterwards.
class AsUser {
  public:
    AsUser(uid_t uid, gid_t gid) : uid_(your_uid), gid_(your_gid) {
        your_uid = uid;
        your_gid = gid;
    }
    ~AsUser() {
        your_uid = uid_;
        your_gid = gid_;
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

  private:
    uid_t uid_;
    gid_t gid_;
};

// Every line of a compound string, joined by "\n" (the shared xmstring_text stops at the
// first line break).
inline std::string all_lines_of(XmString s) {
    std::string out;
    XmStringContext context;
    if (!s || !XmStringInitContext(&context, s)) return out;
    char* text = nullptr;
    XmStringCharSet tag = nullptr;
    XmStringDirection direction;
    Boolean separator = False;
    while (XmStringGetNextSegment(context, &text, &tag, &direction, &separator)) {
        out += text ? text : "";
        if (separator) out += "\n";
        XtFree(text);
        XtFree(tag);
    }
    XmStringFreeContext(context);
    return out;
}

inline std::string all_lines_of_resource(Widget w, const char* resource) {
    XmString s = nullptr;
    XtVaGetValues(w, resource, &s, nullptr);
    std::string out = all_lines_of(s);
    if (s) XmStringFree(s);
    return out;
}

inline std::string all_lines(Widget w) {
    return all_lines_of_resource(w, XmNlabelString);
}
inline std::string all_message_lines(Widget box) {
    return all_lines_of_resource(box, XmNmessageString);
}

// The messages of the warnings standing, oldest first.
inline std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (Widget shell : popups("nocando_warning_popup"))
        if (Widget box = named(shell, "nocando_warning")) out.push_back(all_message_lines(box));
    return out;
}

inline void close_warnings() {
    for (Widget shell : popups("nocando_warning_popup"))
        XtDestroyWidget(shell);
    pump();
}

// Whether a pointer button on `w` would reach it: Xt drops it while a shell that does not
// hold `w` has an exclusive grab.
inline bool takes_buttons(Widget w) {
    int seen = 0;
    auto count = [](Widget, XtPointer client, XEvent*, Boolean*) { ++*static_cast<int*>(client); };
    XtAddEventHandler(w, ButtonPressMask, False, count, &seen);
    XEvent ev{};
    ev.xbutton.type = ButtonPress;
    ev.xbutton.display = XtDisplay(w);
    ev.xbutton.window = XtWindow(w);
    ev.xbutton.button = Button1;
    ev.xbutton.x = ev.xbutton.y = 5;
    XtDispatchEvent(&ev);
    XtRemoveEventHandler(w, ButtonPressMask, False, count, &seen);
    return seen > 0;
}

inline bool main_window_takes_buttons() {
    return takes_buttons(named(top_level, "fm_main_window"));
}

// The topic help windows standing, oldest first.
inline std::vector<Widget> help_windows() {
    return popups("help_shell");
}

// Runs `what` from inside an event dispatch, where the running program's callbacks run: a
// widget destroyed there goes only once the dispatch is over. (Outside one, the toolkit
// destroys at once, under the feet of the widget whose callback asked for it.)
inline void within_dispatch(const std::function<void()>& what) {
    auto run = [](Widget, XtPointer client, XEvent* ev, Boolean*) {
        if (ev->type == ClientMessage) (*static_cast<const std::function<void()>*>(client))();
    };
    auto* client = const_cast<std::function<void()>*>(&what);
    XtAddEventHandler(top_level, NoEventMask, True, run, client);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = XtDisplay(top_level);
    ev.xclient.window = XtWindow(top_level);
    ev.xclient.format = 32;
    XtDispatchEvent(&ev);
    XtRemoveEventHandler(top_level, NoEventMask, True, run, client);
    pump();
}

// Activates a push button as Return or the space bar on it would (its ArmAndActivate). The
// toolkit's dialogs make their buttons as gadgets, which have no actions of their own: a
// gadget's activate callbacks are called with the record a press would hand them.
inline void click(Widget button) {
    within_dispatch([button] {
        Display* dpy = XtDisplayOfObject(button);
        XEvent ev{};
        ev.xkey.type = KeyPress;
        ev.xkey.display = dpy;
        ev.xkey.window = XtWindowOfObject(button);
        ev.xkey.time = XtLastTimestampProcessed(dpy);
        if (XmIsGadget(button)) {
            XmPushButtonCallbackStruct cb{};
            cb.reason = XmCR_ACTIVATE;
            cb.event = &ev;
            cb.click_count = 1;
            XtCallCallbacks(button, XmNactivateCallback, &cb);
        } else {
            XtCallActionProc(button, "ArmAndActivate", &ev, nullptr, 0);
        }
    });
}

// Gives `field` the keyboard focus of its shell and presses Return in it.
inline void press_return_in(Widget field) {
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    pump();
    Display* dpy = XtDisplay(field);
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.display = dpy;
    ev.xkey.window = XtWindow(field);
    ev.xkey.root = RootWindowOfScreen(XtScreen(field));
    ev.xkey.keycode = XKeysymToKeycode(dpy, XK_Return);
    ev.xkey.time = XtLastTimestampProcessed(dpy) + 1;
    ev.xkey.same_screen = True;
    XtDispatchEvent(&ev);
    pump();
}

// A started program runs on its own: give it a moment to leave its mark.
inline bool appears_within_seconds(const std::string& path, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    struct stat st;
    while (std::chrono::steady_clock::now() < until) {
        if (lstat(path.c_str(), &st) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
