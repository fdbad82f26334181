/*
 * Implements the GUI test helpers: a gtest global environment builds a fixture HOME and runs the
 * program's start-up once, and the helpers then read widget resources through XtVaGetValues. They
 * drive the program by sending button, key and client-message events with XSendEvent, or by
 * calling callbacks directly, and drain the queue with pump so the toolkit has reacted before the
 * test looks. Shared state is the fixture directory, the program's globals (top_level, app,
 * fm_container, fm_textfield) and a few file-local statics: the pressed-label log, the pending
 * dispatch action and the probe point. The helpers use the display and widgets that SetUp's
 * start-up made, so they run after it.
 */
#include "tests/gui/harness.h"

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/iconcursor.h"
#include "browser/selection.h"
#include "commands/findfile.h"
#include "support/childproc.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/keysym.h>
#include <Xm/AtomMgr.h>
#include <Xm/Container.h>
#include <Xm/IconG.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/Transfer.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the fixture directory for the whole process; fixture_home dereferences it, so it is only
// valid between SetUp and TearDown.
std::unique_ptr<TempDir> home;

class StartupEnvironment : public ::testing::Environment {
  public:
    // The fixture is built and HOME set before fm_startup runs, so the program starts on it. The
    // link target is relative, so it resolves to alpha inside the same directory.
    void SetUp() override {
        home = std::make_unique<TempDir>();
        const std::string& h = home->path();
        mkdir((h + "/alpha").c_str(), 0755);
        mkdir((h + "/beta").c_str(), 0755);
        write_file(h + "/zeta.txt", "text\n");
        write_file(h + "/run.sh", "#!/bin/sh\nexit 0\n", 0755);
        symlink("alpha", (h + "/link").c_str());
        setenv("HOME", h.c_str(), 1);
        // argv is a writable array ending in a null pointer, as argv is by convention; static
        // storage keeps it alive after SetUp returns.
        static char arg0[] = "quorvel";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        fm_startup(argc, argv);
        // Drains what the start-up queued, so the first test sees a settled window.
        pump();
    }
    void TearDown() override { home.reset(); }
};

// Registering from a static initializer puts the environment in place before the tests run; gtest
// owns and deletes it, and the pointer is kept only to hold the call's result.
const auto* registered = ::testing::AddGlobalTestEnvironment(new StartupEnvironment);

// A widget in Xt's destroy phase stays in its parent's lists until the dispatch ends;
// being_destroyed filters those out, and null counts as not alive.
bool alive(Widget w) {
    return w && !w->core.being_destroyed;
}

} // namespace

const std::string& fixture_home() {
    return home->path();
}

// XSync flushes requests and waits for the server, so the events they caused are queued before the
// inner loop handles them; five rounds also catch events caused by handling the previous batch.
void pump() {
    for (int round = 0; round < 5; ++round) {
        XSync(XtDisplay(top_level), False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
}

namespace {
// Does nothing: its only effect is to make a blocked XtAppProcessEvent return.
void wake_up(XtPointer, XtIntervalId*) {}
} // namespace

// reached is checked before any event is handled, so a condition already true returns at once
// without pumping.
bool pump_until(const std::function<bool()>& reached, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!reached()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Something to wake the loop, whatever else is pending.
        XtAppAddTimeOut(app, 20, wake_up, nullptr);
        // Blocks until an event or the 20 ms timer arrives, so the deadline is checked about every
        // 20 ms even when the server sends nothing. A timer left pending because an X event came
        // first fires later and does nothing.
        XtAppProcessEvent(app, XtIMAll);
        pump();
    }
    return true;
}

Widget named(Widget root, const std::string& path) {
    return XtNameToWidget(root, path.c_str());
}

std::vector<Widget> popups_of(Widget parent, const std::string& name) {
    std::vector<Widget> out;
    // Reads the core popup list directly; with an empty name every live popup matches.
    for (Cardinal i = 0; i < parent->core.num_popups; ++i) {
        Widget p = parent->core.popup_list[i];
        if (alive(p) && (name.empty() || name == XtName(p))) out.push_back(p);
    }
    return out;
}

std::vector<Widget> popups(const std::string& name) {
    return popups_of(top_level, name);
}

std::vector<Widget> live_children(Widget w) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    // XmNchildren hands back the composite's own list, so it is only read, never freed; count
    // stays 0 when the widget has no such resource, giving an empty result.
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> out;
    for (Cardinal i = 0; i < count; ++i)
        if (alive(children[i])) out.push_back(children[i]);
    return out;
}

Dimension width_of(Widget w) {
    Dimension width = 0;
    XtVaGetValues(w, XmNwidth, &width, nullptr);
    return width;
}

Dimension height_of(Widget w) {
    Dimension height = 0;
    XtVaGetValues(w, XmNheight, &height, nullptr);
    return height;
}

std::string shell_title(Widget shell) {
    char* title = nullptr;
    XtVaGetValues(shell, XmNtitle, &title, nullptr);
    // A null title gives an empty string, since std::string cannot be built from null.
    return title ? title : "";
}

std::string xmstring_resource(Widget w, const char* resource) {
    XmString s = nullptr;
    // Motif gives back a copy of a compound-string resource, so it is freed after conversion; s
    // stays null when the widget has no such resource, and then nothing is freed.
    XtVaGetValues(w, resource, &s, nullptr);
    std::string text = xmstring_text(s);
    if (s) XmStringFree(s);
    return text;
}

std::string label_text(Widget w) {
    return xmstring_resource(w, XmNlabelString);
}

std::string message_text(Widget box) {
    return xmstring_resource(box, XmNmessageString);
}

std::string text_value(Widget w) {
    char* v = nullptr;
    XtVaGetValues(w, XmNvalue, &v, nullptr);
    XtText owner(v);
    return owner.str();
}

std::string field_text() {
    return text_value(fm_textfield);
}

std::string main_title() {
    return shell_title(top_level);
}

std::vector<std::string> icon_names() {
    std::vector<std::string> out;
    // Only managed icon gadgets count, so unmanaged icons still in the container are left out;
    // icon_named below ignores management.
    for (Widget w : live_children(fm_container))
        if (XmIsIconGadget(w) && XtIsManaged(w)) out.push_back(XtName(w));
    return out;
}

Widget icon_named(const std::string& name) {
    for (Widget w : live_children(fm_container))
        if (XmIsIconGadget(w) && name == XtName(w)) return w;
    return nullptr;
}

Pixmap icon_pixmap(Widget icon) {
    Pixmap p = 0;
    XtVaGetValues(icon, XmNsmallIconPixmap, &p, nullptr);
    return p;
}

void select_icon(const std::string& name) {
    Widget icon = name.empty() ? nullptr : icon_named(name);
    if (!name.empty()) {
        // ASSERT_* returns from this void function on failure, so a missing icon ends the helper
        // before the selection is touched.
        ASSERT_NE(icon, nullptr) << "no icon " << name;
    }
    // A one-element list is the address of the local icon; with an empty name the list is null and
    // the count 0, which clears the selection.
    WidgetList list = icon ? &icon : nullptr;
    ResourceList()
        .add(XmNselectedObjects, list)
        .add(XmNselectedObjectCount, icon ? 1 : 0)
        .set_on(fm_container);
    // The selection callback is called directly, with no event and no call data, so the program
    // reacts as to a user's selection.
    fm_container_select(fm_container, nullptr, nullptr);
}

void show_dir(const std::string& path) {
    // Load, draw, then pump: the icons exist only after DrawFileArea, and their layout settles
    // only after the pump.
    load_dir(path.c_str());
    DrawFileArea();
    pump();
}

void refresh_with_focus_on(const std::string& name) {
    Widget icon = icon_named(name);
    ASSERT_NE(icon, nullptr) << "no icon " << name;
    focus_icon(icon);
    // The pump lets the focus change settle before the reload runs.
    pump();
    refresh();
    pump();
}

void click_at(Widget w, int x, int y, int clicks, Time gap, Time after) {
    Display* dpy = XtDisplay(w);
    // Times start `after` ms past the last timestamp handled, so the clicks are not joined to an
    // earlier multi-click; each release follows its press by 10 ms, and `gap` separates clicks.
    // Example: last 1000, after 5000, two clicks, gap 40 give press 6000, release 6010, press
    // 6060, release 6070.
    Time t = XtLastTimestampProcessed(dpy) + after;
    for (int i = 0; i < clicks; ++i) {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent ev{};
            ev.xbutton.type = type;
            ev.xbutton.display = dpy;
            ev.xbutton.window = XtWindow(w);
            ev.xbutton.root = RootWindowOfScreen(XtScreen(w));
            ev.xbutton.x = x;
            ev.xbutton.y = y;
            ev.xbutton.button = Button1;
            // Xlib reports the button state before the event, so a release carries button 1 as
            // held and a press carries none.
            ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            ev.xbutton.same_screen = True;
            ev.xbutton.time = t;
            // With propagate True the event climbs to an ancestor window when the target does not
            // select that mask.
            XSendEvent(dpy, ev.xbutton.window, True,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
            t += 10;
        }
        t += gap;
    }
    pump();
}

void click_icon(Widget icon, int clicks, Time gap, Time after) {
    ASSERT_NE(icon, nullptr);
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(icon, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    // A gadget has no window and its position is relative to the container, so the click goes to
    // the container's window at the icon's centre: x 10 and width 40 give 30.
    click_at(fm_container, x + width / 2, y + height / 2, clicks, gap, after);
}

Widget press_in_icon_area(KeySym sym, unsigned state) {
    Display* dpy = XtDisplay(fm_container);
    XEvent ev = key_press_event(fm_container, sym);
    ev.xkey.state = state;
    XSendEvent(dpy, XtWindow(fm_container), True, KeyPressMask, &ev);
    ev.xkey.type = KeyRelease;
    XSendEvent(dpy, XtWindow(fm_container), True, KeyReleaseMask, &ev);
    pump();
    // The focus widget as Motif tracks it within the container's hierarchy, after the pump let the
    // key take effect.
    return XmGetFocusWidget(fm_container);
}

void activate_menu_item(const std::string& item_name) {
    Widget menubar = named(top_level, "fm_main_window.menubar");
    ASSERT_NE(menubar, nullptr);
    Widget item = nullptr;
    // Pulldowns are searched in this order, and the first holding an item of that name wins.
    for (const char* menu : {"file_pulldown", "dir_pulldown", "share_pulldown", "help_pulldown"}) {
        Widget pulldown = named(menubar, std::string("*") + menu);
        if (pulldown && (item = named(pulldown, item_name))) break;
    }
    ASSERT_NE(item, nullptr) << "no menu item " << item_name;
    // The activate callbacks get null call data, unlike click, which hands them a callback record.
    XtCallCallbacks(item, XmNactivateCallback, nullptr);
    pump();
}

void close_by_window_manager(Widget shell) {
    Display* dpy = XtDisplay(shell);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = XtWindow(shell);
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    // The shell's protocol handling reads data.l[0] as the protocol atom.
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With no event mask and no propagation the server delivers the message to the client that
    // made the window, which is this process.
    XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &ev);
    pump();
}

bool has_icon(const std::string& name) {
    std::vector<std::string> names = icon_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<Widget> dialog_boxes(const std::string& box_name) {
    std::vector<Widget> out;
    // The toolkit names a dialog's shell after its box with "_popup" appended, so the shell is
    // found first and the box inside it.
    for (Widget shell : popups(box_name + "_popup"))
        if (Widget box = named(shell, box_name)) out.push_back(box);
    return out;
}

std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (Widget box : dialog_boxes("nocando_warning"))
        out.push_back(message_text(box));
    return out;
}

void close_warnings() {
    for (Widget shell : popups("nocando_warning_popup"))
        XtDestroyWidget(shell);
    pump();
}

std::vector<Widget> help_windows() {
    return popups("help_shell");
}

void run_in_dispatch(const std::function<void()>& action) {
    // Statics because the handler must convert to a plain function pointer and so captures
    // nothing; the action is reached through `pending`, the atom through `marker`.
    static const std::function<void()>* pending = nullptr;
    Display* dpy = XtDisplay(top_level);
    // Interned on the first call only, and kept for the process.
    static Atom marker = XInternAtom(dpy, "QUORVEL_TEST_DISPATCH", False);
    auto handler = [](Widget, XtPointer, XEvent* ev, Boolean*) {
        // Only this call's marker message runs the action, and `pending` is cleared before it
        // runs: that cleared pointer is how the caller learns it ran, and an action that pumps
        // cannot run itself twice.
        if (ev->type == ClientMessage && ev->xclient.message_type == marker && pending) {
            const std::function<void()>* run = pending;
            pending = nullptr;
            (*run)();
        }
    };
    // NoEventMask with nonmaskable True registers for client messages, which have no mask; the
    // handler is removed after the pump, so it takes only this call's message.
    XtAddEventHandler(top_level, NoEventMask, True, handler, nullptr);
    pending = &action;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = XtWindow(top_level);
    ev.xclient.message_type = marker;
    ev.xclient.format = 32;
    // The server routes the message back to this client, so Xt runs the action from within its own
    // event dispatch.
    XSendEvent(dpy, XtWindow(top_level), False, NoEventMask, &ev);
    pump();
    XtRemoveEventHandler(top_level, NoEventMask, True, handler, nullptr);
    EXPECT_EQ(pending, nullptr) << "the dispatched action did not run";
    // Cleared whatever happened, so no pointer to this call's action outlives it.
    pending = nullptr;
}

void click(Widget button) {
    ASSERT_NE(button, nullptr);
    run_in_dispatch([button] {
        Display* dpy = XtDisplayOfObject(button);
        XEvent ev{};
        ev.xkey.type = KeyPress;
        ev.xkey.display = dpy;
        ev.xkey.window = XtWindowOfObject(button);
        // The event is never sent, only handed to the callbacks or action, so it takes the last
        // handled timestamp.
        ev.xkey.time = XtLastTimestampProcessed(dpy);
        // Xt actions work only on widgets, so a gadget's activate callbacks are called directly.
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

void press_return_in(Widget field) {
    ASSERT_NE(field, nullptr);
    // Traversal first, so the key press lands on a field that holds the focus.
    XmProcessTraversal(field, XmTRAVERSE_CURRENT);
    pump();
    XEvent ev = key_press_event(field, XK_Return);
    XSendEvent(XtDisplay(field), XtWindow(field), True, KeyPressMask, &ev);
    pump();
}

Widget focus_given_to(Widget shell) {
    pump();
    XWindowAttributes attrs{};
    // attrs starts zeroed, which is IsUnmapped, so the loop runs at least once; it waits up to 200
    // pump rounds for the window to become viewable.
    for (int round = 0; round < 200 && attrs.map_state != IsViewable; ++round) {
        pump();
        XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attrs);
    }
    XSetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
    pump();
    return XmGetFocusWidget(shell);
}

void press_key(Widget w, KeySym sym) {
    ASSERT_NE(w, nullptr);
    Widget shell = w;
    // Widgets and gadgets alike have a shell above them, so the walk ends at one.
    while (!XtIsShell(shell))
        shell = XtParent(shell);
    Display* dpy = XtDisplayOfObject(w);
    focus_given_to(shell);
    // The X server gives the focus only to a window on the screen.
    XWindowAttributes attrs{};
    XGetWindowAttributes(dpy, XtWindow(shell), &attrs);
    ASSERT_EQ(attrs.map_state, IsViewable) << XtName(shell) << " is not on the screen";
    // The icons take the keyboard only through the program's location cursor.
    if (XtParent(w) == fm_container)
        focus_icon(w);
    else
        XmProcessTraversal(w, XmTRAVERSE_CURRENT);
    pump();
    // Compares the focus Motif records for w's hierarchy with w itself.
    ASSERT_EQ(XmGetFocusWidget(w), w) << XtName(w) << " did not take the focus";
    // A gadget has no window: its manager takes the key and hands it to the gadget with the
    // focus.
    XEvent ev = key_press_event(XtIsWidget(w) ? w : XtParent(w), sym);
    XSendEvent(dpy, ev.xkey.window, True, KeyPressMask, &ev);
    pump();
}

namespace {

// Labels of the buttons activated since buttons_pressed last cleared it, in activation order.
std::vector<std::string> pressed;

// client is the label string that watch_buttons registered for this button.
void note_press(Widget, XtPointer client, XtPointer) {
    pressed.push_back(*static_cast<const std::string*>(client));
}

// Appends note_press to every push button below `w`: it runs after the button's own
// callbacks, so it notes what the key pressed whatever those did.
void watch_buttons(Widget w, std::vector<std::unique_ptr<std::string>>& labels) {
    if (XmIsPushButton(w) || XmIsPushButtonGadget(w)) {
        // Each label is its own heap string, so its address, handed to Xt as client data, stays
        // valid as the vector grows.
        labels.push_back(std::make_unique<std::string>(label_text(w)));
        XtAddCallback(w, XmNactivateCallback, note_press, labels.back().get());
        return;
    }
    if (XtIsComposite(w))
        for (Widget child : live_children(w))
            watch_buttons(child, labels);
}

} // namespace

std::vector<std::string> buttons_pressed(Widget shell, Widget where, KeySym sym) {
    // The labels live until the end of the test process: a button pressed later still
    // finds its own.
    static std::vector<std::unique_ptr<std::string>> labels;
    watch_buttons(shell, labels);
    // Cleared after the buttons are watched, so only the presses from this key are returned.
    pressed.clear();
    press_key(where, sym);
    return pressed;
}

void expect_key_table(
    const std::vector<key_case>& cases, const std::function<Widget(const std::string&)>& open,
    const std::function<Widget(const std::string&, Widget, const std::string&)>& part) {
    for (const key_case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + ", " + (c.key == XK_Return ? "Return" : "Escape") +
                     " in " + c.part);
        Widget shell = open(c.dialog);
        ASSERT_NE(shell, nullptr);
        Widget where = part(c.dialog, shell, c.part);
        ASSERT_NE(where, nullptr);
        std::vector<std::string> want;
        // A null presses means no button may be pressed, so the expected list stays empty.
        if (c.presses) want.push_back(c.presses);
        EXPECT_EQ(buttons_pressed(shell, where, c.key), want);
        close_every_window();
    }
}

void close_every_window() {
    for (Widget shell : popups())
        XtDestroyWidget(shell);
    pump();
}

void destroy_from_outside(Widget w) {
    // A second connection to the same display, so the destroy reaches the program as another
    // client's request.
    Display* other = XOpenDisplay(DisplayString(XtDisplay(w)));
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, XtWindow(w));
    // Closing the connection flushes the destroy request to the server.
    XCloseDisplay(other);
}

std::string window_ids(const std::vector<Widget>& shells) {
    std::string ids;
    for (Widget shell : shells)
        ids += (ids.empty() ? "" : " ") + std::to_string(XtWindow(shell));
    return ids;
}

size_t watch_lines(const std::string& log) {
    std::istringstream lines(log);
    std::string id, state;
    size_t watches = 0;
    // Reads whitespace-separated pairs of id and state and counts pairs whose state is "watch": "1
    // watch 2 other" gives 1.
    while (lines >> id >> state)
        watches += state == "watch";
    return watches;
}

std::vector<std::string> cursors_shown(const std::vector<Widget>& shells) {
    TempDir dir;
    // The probe takes its inputs from the environment, scoped so both variables are restored
    // afterwards; its output is read as id-state pairs and the states are kept in order.
    ScopedEnv ids("QUORVEL_PROBE_WINDOWS", window_ids(shells));
    ScopedEnv out("QUORVEL_PROBE_OUT", dir / "probe");
    EXPECT_TRUE(exited_with(run_and_wait({QUORVEL_CURSOR_PROBE}), 0));
    std::vector<std::string> states;
    std::istringstream lines(read_file(dir / "probe"));
    std::string id, state;
    while (lines >> id >> state)
        states.push_back(state);
    return states;
}

namespace {

// Shared between expect_watch_while_drawing and the create hook: icons_made counts icon gadgets
// created, at is the count that triggers the probe, log is the probe's output file, ran is whether
// it exited with 0.
struct probe_point {
    int icons_made = 0;
    int at = 0;
    std::string log;
    bool ran = false;
};

void probe_when_reached(Widget, XtPointer client, XtPointer call) {
    auto* point = static_cast<probe_point*>(client);
    const auto* made = static_cast<XtCreateHookDataRec*>(call);
    // Other widgets are ignored and the count must equal `at`, so the probe runs at most once.
    // Example: 10 entries give at 5, and the fifth icon gadget triggers it; with fewer than 2
    // entries at is 0, never reached, and ran stays false.
    if (!XmIsIconGadget(made->widget) || ++point->icons_made != point->at) return;
    ScopedEnv ids("QUORVEL_PROBE_WINDOWS", window_ids({top_level}));
    ScopedEnv out("QUORVEL_PROBE_OUT", point->log);
    // Runs and waits inside the creation hook, so the drawing is paused while the probe inspects
    // the window.
    point->ran = exited_with(run_and_wait({QUORVEL_CURSOR_PROBE}), 0);
}

} // namespace

void expect_watch_while_drawing(const std::string& dir, int entries) {
    TempDir out;
    ASSERT_EQ(load_dir(dir.c_str()), 0);
    // The entry count is checked before drawing, since `at` is derived from it.
    ASSERT_EQ(fileptr, entries);
    // Popped up so the window is on screen for the probe.
    XtPopup(top_level, XtGrabNone);
    ASSERT_EQ(cursors_shown({top_level}), std::vector<std::string>{"other"}) << "before";
    probe_point point;
    point.at = entries / 2;
    point.log = out / "during";
    Widget hooks = XtHooksOfDisplay(XtDisplay(top_level));
    // The create hook sees every widget Xt makes on this display; it is removed right after the
    // drawing, so later code is not probed.
    XtAddCallback(hooks, XtNcreateHook, probe_when_reached, &point);
    DrawFileArea();
    XtRemoveCallback(hooks, XtNcreateHook, probe_when_reached, &point);
    ASSERT_EQ(icon_names().size(), static_cast<size_t>(entries));
    ASSERT_TRUE(point.ran) << "the probe did not run while the icons were made";
    std::string seen = read_file(point.log);
    EXPECT_EQ(watch_lines(seen), 1u) << "while drawing: " << seen;
    EXPECT_EQ(cursors_shown({top_level}), std::vector<std::string>{"other"}) << "after";
}

bool takes_buttons(Widget w) {
    int seen = 0;
    // Capture-less, so it converts to an Xt event handler; the counter goes through client data.
    auto count = [](Widget, XtPointer client, XEvent*, Boolean*) { ++*static_cast<int*>(client); };
    XtAddEventHandler(w, ButtonPressMask, False, count, &seen);
    XEvent ev{};
    ev.xbutton.type = ButtonPress;
    ev.xbutton.display = XtDisplay(w);
    ev.xbutton.window = XtWindow(w);
    ev.xbutton.button = Button1;
    ev.xbutton.x = ev.xbutton.y = 5;
    // Dispatched in process, not through the server, so Xt's grab rules alone decide whether w's
    // handler runs and counts.
    XtDispatchEvent(&ev);
    XtRemoveEventHandler(w, ButtonPressMask, False, count, &seen);
    return seen > 0;
}

bool main_window_takes_buttons() {
    return takes_buttons(named(top_level, "fm_main_window"));
}

void check_layout(Widget root, const std::vector<placed>& table) {
    for (const placed& p : table) {
        SCOPED_TRACE(p.path);
        Widget w = named(root, p.path);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(XtClass(w), p.cls);
        EXPECT_TRUE(XtIsManaged(w));
        Position x = -1, y = -1;
        Dimension width = 0, height = 0, pw = 0, ph = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        XtVaGetValues(XtParent(w), XmNwidth, &pw, XmNheight, &ph, nullptr);
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(y, p.y);
        if (p.width) {
            EXPECT_EQ(width, p.width);
        }
        if (p.height) {
            EXPECT_EQ(height, p.height);
        }
        // Checked against the parent's size: x 10 with width 80 in a parent 85 wide reaches 90 and
        // fails.
        EXPECT_LE(x + width, pw) << "clipped on the right";
        EXPECT_LE(y + height, ph) << "clipped at the bottom";
        if (p.label) {
            EXPECT_EQ(label_text(w), p.label);
        }
    }
}

void check_popup_shell(Widget shell, const char* title, Dimension width, Dimension height) {
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(XtClass(shell), vendorShellWidgetClass);
    EXPECT_EQ(XtParent(shell), top_level);
    EXPECT_EQ(shell_title(shell), title);
    Dimension w = 0, h = 0;
    XtVaGetValues(shell, XmNwidth, &w, XmNheight, &h, nullptr);
    if (width) {
        EXPECT_EQ(w, width);
    }
    if (height) {
        EXPECT_EQ(h, height);
    }
    // popped_up and grab_kind are fields of the shell's instance record, not resources, so they
    // are read from it directly.
    auto* sw = reinterpret_cast<ShellWidget>(shell);
    EXPECT_TRUE(sw->shell.popped_up);
    EXPECT_EQ(sw->shell.grab_kind, XtGrabNone) << "the main window stays usable";
}

void check_holds_grab(Widget shell) {
    ASSERT_NE(shell, nullptr);
    auto* sw = reinterpret_cast<ShellWidget>(shell);
    EXPECT_TRUE(sw->shell.popped_up);
    EXPECT_EQ(sw->shell.grab_kind, XtGrabExclusive);
    // Besides the grab kind, a button on the main window must be dropped while the shell holds the
    // grab.
    EXPECT_FALSE(main_window_takes_buttons());
}

std::vector<std::string> list_items(Widget list) {
    XmStringTable items = nullptr;
    int count = 0;
    // The item table belongs to the list, so only its converted text is kept and nothing is freed.
    XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(xmstring_text(items[i]));
    return out;
}

drawn_font font_of(Widget w) {
    drawn_font f;
    XmRenderTable fonts = nullptr;
    XtVaGetValues(w, XmNrenderTable, &fonts, nullptr);
    if (!fonts) return f;
    // Only the default-tagged rendition is examined; without a render table or that rendition the
    // drawn_font defaults come back (type 0xff, empty name, not loaded).
    XmRendition r = XmRenderTableGetRendition(fonts, const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    if (!r) return f;
    char* name = nullptr;
    XtPointer font = nullptr;
    Arg args[3];
    XtSetArg(args[0], XmNfontType, &f.type);
    XtSetArg(args[1], XmNfontName, &name);
    XtSetArg(args[2], XmNfont, &font);
    XmRenditionRetrieve(r, args, 3);
    f.name = name ? name : "";
    // XmAS_IS in XmNfont means the font was named but not loaded.
    f.loaded = font && font != reinterpret_cast<XtPointer>(XmAS_IS);
    // The rendition returned by the render table is freed here once its values are read.
    XmRenditionFree(r);
    return f;
}

label_picture picture_of(Widget label) {
    label_picture p;
    XtVaGetValues(label, XmNlabelType, &p.type, XmNlabelPixmap, &p.shown, XmNlabelInsensitivePixmap,
                  &p.insensitive, nullptr);
    Window root = 0;
    int x = 0, y = 0;
    unsigned border = 0, depth = 0;
    // A pixmap of 0 or XmUNSPECIFIED_PIXMAP has no geometry to ask for, and a failed XGetGeometry
    // also leaves 0 x 0.
    if (p.shown == 0 || p.shown == XmUNSPECIFIED_PIXMAP ||
        !XGetGeometry(XtDisplay(label), p.shown, &root, &x, &y, &p.width, &p.height, &border,
                      &depth)) {
        p.width = p.height = 0;
    }
    return p;
}

void deliver_drop(const std::string& bytes, const char* target) {
    Atom type = XmInternAtom(XtDisplay(fm_container), const_cast<char*>(target), False);
    // XtMalloc, with room for a trailing null, because the receiver frees the value; length leaves
    // the null out, so "abc" takes 4 bytes with length 3.
    char* value = XtMalloc(static_cast<Cardinal>(bytes.size() + 1));
    memcpy(value, bytes.data(), bytes.size() + 1);
    XmSelectionCallbackStruct cs{};
    cs.reason = XmCR_OK;
    cs.selection = XmInternAtom(XtDisplay(fm_container), const_cast<char*>("_MOTIF_DROP"), False);
    cs.target = type;
    cs.type = type;
    cs.value = value;
    cs.length = bytes.size();
    cs.format = 8;
    // Called directly with null client data and the record the toolkit would build, then pumped so
    // the effects of the drop show.
    FinishTransfer(fm_container, nullptr, &cs);
    pump();
}
