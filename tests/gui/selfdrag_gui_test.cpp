// An icon dragged with the middle button onto its own icon area: a real drag of the toolkit,
// started by the icon area's own button action from pointer events the X server makes
// (XTest), moved onto an empty place of the icon area and let go there. The drop reaches the
// icon area's destination callback with the drag's own context; it must copy nothing, warn
// nothing and leave the program answering.
#include "tests/gui/harness.h" // first: see there

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "tests/support/test_support.h"

#include <X11/IntrinsicP.h>
#include <X11/extensions/XTest.h>
#include <Xm/AtomMgr.h>
#include <Xm/Display.h>
#include <Xm/DragC.h>
#include <Xm/Transfer.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

unsigned buttons_down() {
    Display* dpy = XtDisplay(top_level);
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy, &mask);
    return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
}

void middle_button(bool down) {
    XTestFakeButtonEvent(XtDisplay(top_level), Button2, down ? True : False, CurrentTime);
    XFlush(XtDisplay(top_level));
}

// Where x, y of the icon area are on the screen.
void on_screen(int x, int y, int& sx, int& sy) {
    Display* dpy = XtDisplay(fm_container);
    Window child = 0;
    XTranslateCoordinates(dpy, XtWindow(fm_container), DefaultRootWindow(dpy), x, y, &sx, &sy,
                          &child);
}

void pointer_to_screen(int sx, int sy) {
    XTestFakeMotionEvent(XtDisplay(top_level), -1, sx, sy, CurrentTime);
    XFlush(XtDisplay(top_level));
}

// The drag context the toolkit made for a drag under way: a child of the display object.
Widget live_drag_context() {
    Widget display = XmGetXmDisplay(XtDisplay(top_level));
    auto* c = reinterpret_cast<CompositeWidget>(display);
    for (Cardinal i = 0; i < c->composite.num_children; ++i) {
        Widget w = c->composite.children[i];
        if (XmIsDragContext(w) && !w->core.being_destroyed) return w;
    }
    return nullptr;
}

// One drag, driven from a timer: once the button is down, the toolkit runs a loop of its own
// until the drag is over, and only timers and callbacks get a turn in it. The driver waits
// for the drag context, moves the pointer to the drop place until the drag reports itself
// over a drop site there, then lets the button go; the toolkit's callbacks say what happened.
struct drag_driver {
    int to_x = 0, to_y = 0; // the drop place, on the screen
    enum { starting, moving, released } stage = starting;
    int ticks = 0;
    Widget context = nullptr;      // the drag's context while it lasts
    Widget started = nullptr;      // the context the drag started with
    Widget source = nullptr;       // its source widget
    bool at_place = false;         // the drag last moved to the drop place, over a drop site
    bool dropped = false;          // the icon area's destination callbacks ran for a drop
    Widget drop_context = nullptr; // the context that drop carried
    bool finished = false;         // the drag is over: its context is gone
    XtIntervalId timer = 0;
    // The toolkit's loop returns only when the drag is over: the bound against a hang is
    // kept here, by letting the button go.
    std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const char* timed_out = nullptr; // the stage that took too long

    ~drag_driver() {
        if (timer) XtRemoveTimeOut(timer);
        if (context && !finished) XtRemoveCallback(context, XmNdestroyCallback, gone, this);
    }

    static void moved(Widget, XtPointer client, XtPointer call) {
        auto* d = static_cast<drag_driver*>(client);
        auto* cs = static_cast<XmDragMotionCallbackStruct*>(call);
        // Each motion says whether it is over a drop site. The drag starts inside the icon
        // area's own, so the entering of it may come before this driver has seen the context.
        d->at_place = std::abs(cs->x - d->to_x) <= 1 && cs->y == d->to_y &&
                      cs->dropSiteStatus != XmNO_DROP_SITE;
    }
    static void gone(Widget, XtPointer client, XtPointer) {
        auto* d = static_cast<drag_driver*>(client);
        d->finished = true;
        d->context = nullptr;
    }
    // A destination callback after the program's own: the drop the icon area was given.
    static void destination(Widget w, XtPointer client, XtPointer call) {
        auto* d = static_cast<drag_driver*>(client);
        auto* cs = static_cast<XmDestinationCallbackStruct*>(call);
        Atom drop = XmInternAtom(XtDisplay(w), const_cast<char*>("_MOTIF_DROP"), False);
        if (cs->selection != drop || !cs->destination_data) return;
        d->dropped = true;
        d->drop_context = static_cast<XmDropProcCallbackStruct*>(cs->destination_data)->dragContext;
    }
    static void tick(XtPointer client, XtIntervalId*) {
        auto* d = static_cast<drag_driver*>(client);
        d->timer = 0;
        if (d->finished) return;
        if (d->stage == starting && (d->context = live_drag_context())) {
            d->started = d->context;
            XtVaGetValues(d->context, XmNsourceWidget, &d->source, nullptr);
            XtAddCallback(d->context, XmNdragMotionCallback, moved, d);
            XtAddCallback(d->context, XmNdestroyCallback, gone, d);
            d->stage = moving;
        }
        if (d->stage != released && std::chrono::steady_clock::now() > d->deadline) {
            d->timed_out =
                d->stage == starting ? "no drag started" : "the drag never reached the drop place";
            middle_button(false);
            d->stage = released;
        }
        if (d->stage == moving) {
            if (d->at_place) {
                middle_button(false);
                d->stage = released;
            } else {
                // A pixel to and fro: the drag follows motion, not a pointer that stands.
                pointer_to_screen(d->to_x + d->ticks % 2, d->to_y);
            }
        }
        ++d->ticks;
        d->timer = XtAppAddTimeOut(app, 20, tick, d);
    }
};

// Where each icon of the icon area stands, in creation order.
std::vector<std::pair<Position, Position>> icon_places() {
    std::vector<std::pair<Position, Position>> out;
    for (const std::string& name : icon_names()) {
        Position x = 0, y = 0;
        XtVaGetValues(icon_named(name), XmNx, &x, XmNy, &y, nullptr);
        out.emplace_back(x, y);
    }
    return out;
}

void wake(XtPointer, XtIntervalId*) {}

// Runs the event loop an event or a timer at a time until `reached`; false when `seconds`
// pass first. During a drag something is always pending, so the harness's pump, which runs
// until nothing is, would not return.
bool run_until(const std::function<bool()>& reached, int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!reached()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        XtAppAddTimeOut(app, 20, wake, nullptr);
        XtAppProcessEvent(app, XtIMAll);
    }
    return true;
}

} // namespace

TEST(SelfDrag, AnIconDraggedOntoItsOwnIconAreaCopiesNothing) {
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(XtDisplay(top_level), &event_base, &error_base, &major, &minor))
        << "the X server has no XTest";
    // A test killed during a drag leaves the server's button down: a press then makes no event.
    if (buttons_down() & Button2Mask) middle_button(false);
    ASSERT_EQ(buttons_down(), 0u) << "a pointer button is held down";
    XRaiseWindow(XtDisplay(top_level), XtWindow(top_level));

    // The program was started in a directory that holds other items of the same names: a
    // bare name taken from there would copy one of them.
    TempDir home, elsewhere;
    mkdir((home / "docs").c_str(), 0755);
    write_file(home / "docs/inside", "inside docs");
    write_file(home / "notes.txt", "the user's own");
    mkdir((elsewhere / "docs").c_str(), 0755);
    write_file(elsewhere / "docs/other", "another docs");
    write_file(elsewhere / "notes.txt", "another file of that name");
    InDirectory in(elsewhere.path());
    show_dir(home.path());
    const std::map<std::string, std::string> before = tree_snapshot(home.path());
    const std::map<std::string, std::string> elsewhere_before = tree_snapshot(elsewhere.path());
    const std::vector<std::string> names_before = icon_names();
    const std::string title_before = main_title();
    const std::vector<std::pair<Position, Position>> places_before = icon_places();

    for (const char* name : {"notes.txt", "..", "docs"}) {
        SCOPED_TRACE(name);
        Widget icon = icon_named(name);
        ASSERT_NE(icon, nullptr);
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(icon, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        drag_driver drag;
        // An empty place of the icon area, below the icons.
        on_screen(x + width / 2, height_of(fm_container) - 20, drag.to_x, drag.to_y);
        XtAddCallback(fm_container, XmNdestinationCallback, drag_driver::destination, &drag);
        int sx = 0, sy = 0;
        on_screen(x + width / 2, y + height / 2, sx, sy);
        pointer_to_screen(sx, sy);
        pump();
        middle_button(true);
        drag.timer = XtAppAddTimeOut(app, 20, drag_driver::tick, &drag);
        bool over = run_until([&] { return drag.finished; }, 60);
        XtRemoveCallback(fm_container, XmNdestinationCallback, drag_driver::destination, &drag);
        if (!over) middle_button(false);
        ASSERT_TRUE(over) << "the drag never ended after the button went up";
        ASSERT_EQ(drag.timed_out, nullptr) << drag.timed_out;
        pump();
        EXPECT_EQ(drag.source, fm_container) << "the drag came from the icon area";
        EXPECT_TRUE(drag.dropped) << "the drop never reached the icon area";
        EXPECT_EQ(drag.drop_context, drag.started) << "the drop carried the drag's own context";
        EXPECT_EQ(warnings(), std::vector<std::string>{});
        EXPECT_EQ(tree_snapshot(home.path()), before) << "the drop changed the directory shown";
        EXPECT_EQ(tree_snapshot(elsewhere.path()), elsewhere_before);
        EXPECT_EQ(icon_names(), names_before);
        EXPECT_EQ(icon_places(), places_before) << "the icons moved";
        EXPECT_EQ(main_title(), title_before);
        EXPECT_TRUE(main_window_takes_buttons()) << "the program no longer answers";
        close_warnings();
    }
}
