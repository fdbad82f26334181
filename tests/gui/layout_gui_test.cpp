// The icon area's geometry: after any drawing every managed icon lies inside the icon area,
// no two overlap and the last one can be scrolled into view; across directories of long and
// short names, thousands of entries, names long enough that no grid fits, window resizes,
// the keyboard, and redraws in a burst.
#include "tests/gui/harness.h" // first: see there

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/iconcursor.h"
#include "support/childproc.h"
#include "support/paths.h"
#include "support/resourcelist.h"
#include "tests/support/test_support.h"

#include <X11/keysym.h>
#include <Xm/Container.h>
#include <Xm/IconG.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

struct rect {
    std::string name;
    int x, y, width, height;
};

rect geometry(Widget w) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    return {XtName(w), x, y, width, height};
}

// The managed icons of the icon area, in creation order.
std::vector<Widget> managed_icons() {
    std::vector<Widget> out;
    for (Widget w : live_children(fm_container))
        if (XmIsIconGadget(w) && XtIsManaged(w)) out.push_back(w);
    return out;
}

bool overlap(const rect& a, const rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The first pair of icons drawn over each other, found through buckets of the plane so
// that 10,000 icons take no 50 million comparisons.
std::string overlapping_pair(const std::vector<rect>& rects) {
    constexpr int bucket = 256;
    std::map<std::pair<int, int>, std::vector<size_t>> buckets;
    for (size_t i = 0; i < rects.size(); ++i) {
        const rect& r = rects[i];
        for (int bx = r.x / bucket; bx <= (r.x + r.width - 1) / bucket; ++bx)
            for (int by = r.y / bucket; by <= (r.y + r.height - 1) / bucket; ++by) {
                for (size_t j : buckets[{bx, by}])
                    if (overlap(rects[j], r)) return rects[j].name + " and " + r.name;
                buckets[{bx, by}].push_back(i);
            }
    }
    return "";
}

Dimension dimension(Widget w, const char* resource) {
    Dimension d = 0;
    XtVaGetValues(w, resource, &d, nullptr);
    return d;
}

// Scrolls `icon` into view as the scrolled window would for the user, and says whether it
// then shows inside the clip window: whole, or from its left edge on when it is the wider.
bool scrolls_into_view(Widget icon) {
    XmScrollVisible(fm_scroll1, icon, 0, 0);
    pump();
    Widget clip = XtParent(fm_container);
    Position cx = 0, cy = 0;
    XtVaGetValues(fm_container, XmNx, &cx, XmNy, &cy, nullptr);
    rect r = geometry(icon);
    int left = cx + r.x, top = cy + r.y;
    int view_width = dimension(clip, XmNwidth), view_height = dimension(clip, XmNheight);
    return left >= 0 && top >= 0 && left + std::min(r.width, view_width) <= view_width &&
           top + std::min(r.height, view_height) <= view_height;
}

// Every managed icon inside the icon area, none over another, as many as `expected`, and
// the last one (the last entry of the list) reachable by scrolling.
void expect_sound_layout(size_t expected) {
    std::vector<Widget> icons = managed_icons();
    ASSERT_EQ(icons.size(), expected);
    int width = dimension(fm_container, XmNwidth), height = dimension(fm_container, XmNheight);
    std::vector<rect> rects;
    rects.reserve(icons.size());
    size_t outside = 0;
    for (Widget w : icons) {
        rects.push_back(geometry(w));
        const rect& r = rects.back();
        if (r.x < 0 || r.y < 0 || r.x + r.width > width || r.y + r.height > height) {
            if (outside++ == 0)
                ADD_FAILURE() << r.name << " at " << r.x << "," << r.y << " " << r.width << "x"
                              << r.height << " lies outside the " << width << "x" << height
                              << " icon area";
        }
    }
    EXPECT_EQ(outside, 0u) << "icons outside the icon area";
    EXPECT_EQ(overlapping_pair(rects), "") << "icons drawn over each other";
    ASSERT_FALSE(icons.empty());
    EXPECT_TRUE(scrolls_into_view(icons.back())) << XtName(icons.back()) << " cannot be reached";
    EXPECT_TRUE(scrolls_into_view(icons.front())) << XtName(icons.front()) << " cannot be reached";
}

std::string numbered(const char* pattern, int i) {
    char name[128];
    snprintf(name, sizeof name, pattern, i);
    return name;
}

void make_files(const std::string& dir, const char* pattern, int count) {
    for (int i = 0; i < count; ++i)
        write_file(dir + "/" + numbered(pattern, i), "");
}

// Entries drawn for the current directory: every entry but ".." at the root.
size_t entries_drawn() {
    return static_cast<size_t>(fileptr);
}

int columns_of_first_row() {
    std::vector<Widget> icons = managed_icons();
    int first_y = geometry(icons.front()).y, columns = 0;
    for (Widget w : icons)
        columns += geometry(w).y == first_y ? 1 : 0;
    return columns;
}

struct bar_state {
    bool shown = false;
    int value = 0, minimum = 0, maximum = 0, slider = 0;
};

// A scroll bar of the icon area's scrolled window, and whether it shows.
bar_state bar(bool vertical) {
    Widget w = nullptr;
    XtVaGetValues(fm_scroll1, vertical ? XmNverticalScrollBar : XmNhorizontalScrollBar, &w,
                  nullptr);
    bar_state b;
    if (!w) return b;
    XtVaGetValues(w, XmNvalue, &b.value, XmNminimum, &b.minimum, XmNmaximum, &b.maximum,
                  XmNsliderSize, &b.slider, nullptr);
    // The scrolled window hides a bar by moving it out of its sight, or leaves it where it
    // stood under the clip window, grown over it.
    rect r = geometry(w), clip = geometry(XtParent(fm_container));
    b.shown = XtIsManaged(w) && r.x + r.width <= dimension(fm_scroll1, XmNwidth) &&
              r.y + r.height <= dimension(fm_scroll1, XmNheight) &&
              (vertical ? clip.x + clip.width <= r.x : clip.y + clip.height <= r.y);
    return b;
}

// Moves a scroll bar as dragging its slider would: through its callbacks.
void scroll_bar_to(bool vertical, int value) {
    Widget w = nullptr;
    XtVaGetValues(fm_scroll1, vertical ? XmNverticalScrollBar : XmNhorizontalScrollBar, &w,
                  nullptr);
    ASSERT_NE(w, nullptr);
    bar_state b = bar(vertical);
    value = std::clamp(value, b.minimum, std::max(b.minimum, b.maximum - b.slider));
    XmScrollBarSetValues(w, value, b.slider, 1, b.slider, True);
    pump();
}

// The view and the scroll bars agree with the icon area: each bar's range is the icon
// area's size, its slider the view's, its value where the view stands, and the view shows
// nothing past the icon area's end.
void expect_bars_match_the_view() {
    Widget clip = XtParent(fm_container);
    rect area = geometry(fm_container), view = geometry(clip);
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        bar_state b = bar(vertical);
        int size = vertical ? area.height : area.width;
        int seen = vertical ? view.height : view.width;
        int origin = vertical ? area.y : area.x;
        EXPECT_EQ(b.minimum, 0);
        EXPECT_EQ(b.maximum, size);
        EXPECT_EQ(b.slider, std::min(size, seen));
        EXPECT_GE(b.value, b.minimum);
        EXPECT_LE(b.value, b.maximum - b.slider);
        EXPECT_EQ(-origin, b.value) << "the view is not where its scroll bar says";
        EXPECT_LE(origin, 0);
        if (size >= seen) {
            EXPECT_GE(origin + size, seen) << "the view shows past the icon area's end";
        } else {
            EXPECT_EQ(origin, 0);
        }
    }
}

// Whether `icon` shows in the clip window as it stands: whole, or from its left edge on
// when it is wider than the view.
bool wholly_in_view(Widget icon) {
    Widget clip = XtParent(fm_container);
    rect area = geometry(fm_container), r = geometry(icon);
    int view_width = dimension(clip, XmNwidth), view_height = dimension(clip, XmNheight);
    int left = area.x + r.x, top = area.y + r.y;
    return left >= 0 && top >= 0 && left + std::min(r.width, view_width) <= view_width &&
           top + r.height <= view_height;
}

// Scrolls with the bars alone, as the user would, until `icon` stands in the view, and
// says whether it then shows there (whole, or from its left edge when wider than the view).
bool reachable_by_the_bars(Widget icon) {
    rect r = geometry(icon);
    scroll_bar_to(false, r.x);
    scroll_bar_to(true, r.y);
    return wholly_in_view(icon);
}

void expect_first_and_last_reachable() {
    std::vector<Widget> icons = managed_icons();
    ASSERT_FALSE(icons.empty());
    EXPECT_TRUE(reachable_by_the_bars(icons.back())) << XtName(icons.back());
    expect_bars_match_the_view();
    EXPECT_TRUE(reachable_by_the_bars(icons.front())) << XtName(icons.front());
    expect_bars_match_the_view();
}

void resize_main_window(int width, int height) {
    ResourceList()
        .add(XmNwidth, static_cast<Dimension>(width))
        .add(XmNheight, static_cast<Dimension>(height))
        .set_on(top_level);
    pump();
}

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The X events handled after some presses of Return, by type, and the exposures of the icon
// area among them: one exposure is a run of Expose events that ends with a count of 0.
struct handled_events {
    std::map<int, int> by_type;
    int icon_area_events = 0;
    int icon_area_exposures = 0;
};

// Presses Return in the path field `times` times before the program sees any of them, as a
// fast typist would, then lets the toolkit handle them all.
handled_events press_return_burst(int times) {
    XmProcessTraversal(fm_textfield, XmTRAVERSE_CURRENT);
    pump();
    Display* dpy = XtDisplay(fm_textfield);
    XEvent ev = key_press_event(fm_textfield, XK_Return);
    for (int i = 0; i < times; ++i) {
        ev.xkey.time = XtLastTimestampProcessed(dpy) + 1 + static_cast<Time>(i);
        XSendEvent(dpy, XtWindow(fm_textfield), True, KeyPressMask, &ev);
    }
    handled_events seen;
    for (int round = 0; round < 5; ++round) {
        XSync(dpy, False);
        while (XtAppPending(app)) {
            if (!(XtAppPending(app) & XtIMXEvent)) {
                XtAppProcessEvent(app, XtIMAll);
                continue;
            }
            XEvent next;
            XtAppNextEvent(app, &next);
            ++seen.by_type[next.type];
            if (next.xany.window == XtWindow(fm_container)) {
                ++seen.icon_area_events;
                if (next.type == Expose && next.xexpose.count == 0) ++seen.icon_area_exposures;
            }
            XtDispatchEvent(&next);
        }
    }
    return seen;
}

class IconLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        XtPopup(top_level, XtGrabNone);
        pump();
    }
};

} // namespace

TEST_F(IconLayout, StartUpDirectoryKeepsItsGrid) {
    // One cell for all, the size of the largest icon, filled row by row at the width the
    // icon area had at start-up.
    std::vector<Widget> icons = managed_icons();
    int cell_width = 0, cell_height = 0;
    for (Widget w : icons) {
        cell_width = std::max(cell_width, geometry(w).width);
        cell_height = std::max(cell_height, geometry(w).height);
    }
    int columns = dimension(fm_container, XmNwidth) / cell_width;
    ASSERT_GT(columns, 1);
    for (size_t i = 0; i < icons.size(); ++i) {
        rect r = geometry(icons[i]);
        EXPECT_EQ(r.x, static_cast<int>(i) % columns * cell_width) << r.name;
        EXPECT_EQ(r.y, static_cast<int>(i) / columns * cell_height) << r.name;
    }
    // The icons fit: the icon area is the view, with nothing to scroll.
    EXPECT_EQ(dimension(fm_container, XmNwidth), dimension(XtParent(fm_container), XmNwidth));
    EXPECT_EQ(dimension(fm_container, XmNheight), dimension(XtParent(fm_container), XmNheight));
    EXPECT_FALSE(bar(true).shown);
    EXPECT_FALSE(bar(false).shown);
    expect_sound_layout(entries_drawn());
}

TEST_F(IconLayout, LongNamesAfterShortAndShortAfterLong) {
    Dimension start_width = dimension(fm_container, XmNwidth);
    Dimension start_height = dimension(fm_container, XmNheight);
    TempDir long_names;
    make_files(long_names.path(), "a-rather-long-file-name-number-%04d.txt", 300);
    show_dir(long_names.path());
    {
        SCOPED_TRACE("long names after the short ones of the start-up directory");
        expect_sound_layout(entries_drawn());
    }

    show_dir(fixture_home());
    {
        SCOPED_TRACE("short names after long ones");
        expect_sound_layout(entries_drawn());
        EXPECT_EQ(dimension(fm_container, XmNwidth), start_width);
        EXPECT_EQ(dimension(fm_container, XmNheight), start_height);
        // Short names get narrow cells again: more than the two columns of the long names.
        EXPECT_GT(columns_of_first_row(), 2);
    }

    TempDir mixed;
    make_files(mixed.path(), "%d", 40);
    write_file(mixed / std::string(255, 'M'), "");
    show_dir(mixed.path());
    {
        SCOPED_TRACE("one 255-byte name among short ones");
        expect_sound_layout(entries_drawn());
    }
}

TEST_F(IconLayout, TenThousandEntries) {
    TempDir big;
    make_files(big.path(), "entry-%05d", 9000);
    for (int i = 0; i < 998; ++i)
        mkdir((big / numbered("Directory number %03d", i)).c_str(), 0755);
    show_dir(big.path());
    ASSERT_EQ(fileptr, 10000);
    {
        SCOPED_TRACE("10,000 entries");
        expect_sound_layout(entries_drawn());
        // More rows than the coordinates allow at the window's width: more columns instead.
        int cell_width = 0;
        for (Widget w : managed_icons())
            cell_width = std::max(cell_width, geometry(w).width);
        EXPECT_GT(columns_of_first_row(), dimension(fm_scroll1, XmNwidth) / cell_width);
        EXPECT_LE(dimension(fm_container, XmNheight), 32767);
    }

    // A small directory after the big one: a small icon area again, the window's size.
    Dimension big_width = dimension(fm_container, XmNwidth);
    show_dir(fixture_home());
    EXPECT_LT(dimension(fm_container, XmNwidth), big_width);
    EXPECT_LE(dimension(fm_container, XmNheight), 450);
    expect_sound_layout(entries_drawn());
}

TEST_F(IconLayout, NamesTooLongForAnyGrid) {
    // A cell as wide as a 255-byte name of wide letters times as many rows as the
    // coordinates allow holds fewer icons than this directory has: only packed rows fit.
    TempDir d;
    const std::string widest(255, 'W');
    write_file(d / widest, "");
    make_files(d.path(), "f%d", 11000);
    show_dir(d.path());
    Widget longest = icon_named(widest);
    ASSERT_NE(longest, nullptr);
    int cell_width = geometry(longest).width, cell_height = 0;
    for (Widget w : managed_icons())
        cell_height = std::max(cell_height, geometry(w).height);
    long grid_capacity = static_cast<long>(32767 / cell_width) * (32767 / cell_height);
    ASSERT_GT(static_cast<long>(fileptr), grid_capacity) << "the case no longer needs the fallback";
    expect_sound_layout(entries_drawn());

    // And the next ordinary directory is a grid again.
    show_dir(fixture_home());
    expect_sound_layout(entries_drawn());
    std::vector<Widget> icons = managed_icons();
    int widest_icon = 0;
    for (Widget w : icons)
        widest_icon = std::max(widest_icon, geometry(w).width);
    EXPECT_EQ(geometry(icons[1]).x - geometry(icons[0]).x, widest_icon)
        << "cells as wide as this directory's widest icon";
}

TEST_F(IconLayout, PastTheCoordinateLimitTheRestIsLeftOut) {
    // Names of 255 wide letters, so many that even rows packed as wide as the coordinates
    // allow need more rows than fit down: the icons that have a place are drawn soundly,
    // the ones after them are not drawn at all, never over others.
    TempDir d;
    for (int i = 0; i < 11000; ++i)
        write_file(d / (std::string(250, 'W') + numbered("%05d", i)), "");
    show_dir(d.path());
    std::vector<Widget> icons = managed_icons();
    ASSERT_FALSE(icons.empty());
    int width = geometry(icons.back()).width, height = geometry(icons.back()).height;
    size_t per_row = static_cast<size_t>(32767 / width), rows = static_cast<size_t>(32767 / height);
    ASSERT_LT(per_row * rows, entries_drawn()) << "the case no longer passes the limit";
    expect_sound_layout(icons.size());
    EXPECT_GE(icons.size(), per_row * (rows - 1)) << "rows left unused";
    // Those drawn are the first ones, in order.
    std::vector<std::string> names = icon_names();
    EXPECT_EQ(names.front(), ".");
    EXPECT_EQ(names.back(),
              std::string(250, 'W') + numbered("%05d", static_cast<int>(icons.size()) - 3));
}

TEST_F(IconLayout, ResizingReflowsAndKeepsTheLayoutSound) {
    TempDir d;
    make_files(d.path(), "a-rather-long-file-name-number-%04d.txt", 300);
    show_dir(d.path());
    int columns = columns_of_first_row();

    resize_main_window(1000, 700);
    {
        SCOPED_TRACE("wider");
        expect_bars_match_the_view();
        EXPECT_GT(columns_of_first_row(), columns) << "no reflow into more columns";
        expect_sound_layout(entries_drawn());
    }
    resize_main_window(500, 350);
    {
        SCOPED_TRACE("narrower");
        expect_bars_match_the_view();
        expect_sound_layout(entries_drawn());
    }
    refresh();
    pump();
    {
        SCOPED_TRACE("redrawn after the resizes");
        expect_sound_layout(entries_drawn());
    }
}

TEST_F(IconLayout, ArrowKeysMoveToTheNeighbouringIcon) {
    TempDir d;
    make_files(d.path(), "file-%02d", 40);
    show_dir(d.path());
    std::vector<Widget> icons = managed_icons();
    Widget start = icons[3];
    select_icon(XtName(start));
    focus_icon(start);
    pump();
    ASSERT_EQ(XmGetFocusWidget(fm_container), start);

    auto press = [](KeySym sym) { return press_in_icon_area(sym); };
    rect from = geometry(start);
    Widget right = press(XK_Right);
    EXPECT_EQ(right, icons[4]);
    Widget down = press(XK_Down);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(geometry(down).x, geometry(right).x);
    EXPECT_EQ(geometry(down).y, from.y + from.height) << "not the icon below";
    EXPECT_EQ(press(XK_Left),
              icons[static_cast<size_t>(std::find(icons.begin(), icons.end(), down) -
                                        icons.begin() - 1)]);
    Widget at = XmGetFocusWidget(fm_container);
    press(XK_space);
    EXPECT_EQ(field_text(), join_path(d.path(), XtName(at))) << "the space bar selects it";
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs the burst for the memory errors it would show; it keeps freed
// memory in quarantine, so its resident size says nothing, and a short burst keeps it
// within the test's time.
constexpr bool sanitized_build = true;
constexpr int burst_presses = 20;
#else
constexpr bool sanitized_build = false;
constexpr int burst_presses = 200;
#endif

TEST_F(IconLayout, BurstOfRedrawsLeavesMemoryFlat) {
    TempDir d;
    make_files(d.path(), "some-file-%04d", 1998);
    show_dir(d.path());
    XmTextFieldSetString(fm_textfield, const_cast<char*>(d.path().c_str()));

    // Other test processes share the display: the window on top, so that what the redraw
    // exposes reaches the screen (a covered window gets no exposure at all). A window of
    // theirs closing over it can still expose it once more, so the fewest of three redraws
    // count.
    XRaiseWindow(XtDisplay(top_level), XtWindow(top_level));
    int fewest_events = 1 << 30, fewest_exposures = 1 << 30;
    for (int attempt = 0; attempt < 3; ++attempt) {
        handled_events one = press_return_burst(1);
        EXPECT_EQ(one.by_type[KeyPress], 1);
        fewest_events = std::min(fewest_events, one.icon_area_events);
        fewest_exposures = std::min(fewest_exposures, one.icon_area_exposures);
    }
    EXPECT_EQ(managed_icons().size(), 2000u);
    // The icon area mapped again and exposed once: a handful of events, where every visible
    // icon removed after the mapping would expose it once more.
    EXPECT_LE(fewest_exposures, 1);
    EXPECT_LE(fewest_events, 3);
    EXPECT_TRUE(XtIsRealized(fm_container));
    XWindowAttributes attributes{};
    XGetWindowAttributes(XtDisplay(fm_container), XtWindow(fm_container), &attributes);
    EXPECT_EQ(attributes.map_state, IsViewable) << "the icon area is not mapped again";
    long after_one = resident_kib();

    handled_events burst = press_return_burst(burst_presses);
    EXPECT_EQ(burst.by_type[KeyPress], burst_presses);
    EXPECT_LE(burst.icon_area_exposures, burst_presses);
    EXPECT_LE(burst.icon_area_events, burst_presses * 3);
    expect_sound_layout(entries_drawn());
    if (!sanitized_build) {
        EXPECT_LE(resident_kib() - after_one, 4 * 1024) << "resident memory grew";
    }
}

TEST_F(IconLayout, EveryDrawingStartsAtTheTopLeftWithBarsThatMatch) {
    // big: many rows; mid (inside big): a few rows more than the view; wide (inside mid):
    // one name wider than the window among short ones.
    TempDir big;
    make_files(big.path(), "a-rather-long-file-name-number-%04d.txt", 300);
    const std::string mid = big / "mid", wide = mid + "/wide";
    mkdir(mid.c_str(), 0755);
    make_files(mid, "file-%03d", 150);
    mkdir(wide.c_str(), 0755);
    make_files(wide, "w%03d", 100);
    write_file(wide + "/" + std::string(250, 'x'), "");

    enum route { load_and_draw, path_field, directory_up };
    struct scroll_case {
        const char* what;
        std::string from, to;
        route how;
    } cases[] = {
        {"scrolled to the end of a big directory, then a small one", big.path(), fixture_home(),
         load_and_draw},
        {"scrolled to the end of a smaller one, then up to the big one", mid, big.path(),
         directory_up},
        {"scrolled right and down, then a path typed", wide, mid, path_field},
        {"scrolled to the end, then the same directory again", big.path(), big.path(), path_field},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.what);
        show_dir(c.from);
        bar_state v = bar(true), h = bar(false);
        ASSERT_TRUE(v.shown) << "the case needs a vertical scroll bar";
        scroll_bar_to(true, v.maximum - v.slider);
        if (h.shown) scroll_bar_to(false, h.maximum - h.slider);
        ASSERT_LT(geometry(fm_container).y, 0) << "not scrolled";

        switch (c.how) {
        case load_and_draw:
            show_dir(c.to);
            break;
        case path_field:
            XmTextFieldSetString(fm_textfield, const_cast<char*>(c.to.c_str()));
            press_return_in(fm_textfield);
            break;
        case directory_up:
            activate_menu_item("dir_upone");
            break;
        }
        ASSERT_EQ(current_wd, c.to);
        rect area = geometry(fm_container);
        EXPECT_EQ(area.x, 0);
        EXPECT_EQ(area.y, 0);
        EXPECT_EQ(bar(true).value, 0);
        EXPECT_EQ(bar(false).value, 0);
        expect_bars_match_the_view();
        expect_first_and_last_reachable();
        expect_sound_layout(entries_drawn());
    }
}

// Right of the right-most icon of the first row, in the scrolled window's coordinates.
int right_edge_of_icons() {
    rect view = geometry(XtParent(fm_container)), area = geometry(fm_container);
    int right = 0;
    for (Widget w : managed_icons()) {
        rect r = geometry(w);
        right = std::max(right, view.x + area.x + r.x + r.width);
    }
    return right;
}

TEST_F(IconLayout, ColumnsFollowTheWindowBothWays) {
    TempDir d;
    make_files(d.path(), "module_%03d.cpp", 400);
    show_dir(d.path());
    const int fresh = columns_of_first_row();
    auto expect_fits = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(bar(true).shown) << "the case needs a vertical scroll bar";
        EXPECT_FALSE(bar(false).shown) << "every name fits: nothing to scroll across";
        EXPECT_LE(dimension(fm_container, XmNwidth), dimension(XtParent(fm_container), XmNwidth));
        Widget vertical = nullptr;
        XtVaGetValues(fm_scroll1, XmNverticalScrollBar, &vertical, nullptr);
        EXPECT_LE(right_edge_of_icons(), geometry(vertical).x)
            << "the right-most column runs under the vertical scroll bar";
        // As many columns as the width has room for: one more would not fit.
        int cell = geometry(managed_icons()[1]).x - geometry(managed_icons()[0]).x;
        Dimension margin = dimension(fm_container, XmNmarginWidth);
        EXPECT_GT((columns_of_first_row() + 1) * cell + 2 * margin,
                  dimension(XtParent(fm_container), XmNwidth))
            << "room left for another column";
        expect_bars_match_the_view();
        expect_sound_layout(entries_drawn());
    };
    expect_fits("fresh");

    resize_main_window(1200, 900);
    EXPECT_GT(columns_of_first_row(), fresh);
    expect_fits("wider");
    resize_main_window(600, 450);
    EXPECT_EQ(columns_of_first_row(), fresh) << "the layout did not shrink back";
    expect_fits("narrow again");
    refresh();
    pump();
    EXPECT_EQ(columns_of_first_row(), fresh);
    expect_fits("redrawn");
    resize_main_window(450, 350);
    EXPECT_LT(columns_of_first_row(), fresh);
    expect_fits("narrower than at the start");
}

// The most icons of `names` that share a row.
int columns_among(const std::vector<std::string>& names) {
    std::map<int, int> per_row;
    int most = 0;
    for (const std::string& n : names)
        if (Widget w = icon_named(n)) most = std::max(most, ++per_row[geometry(w).y]);
    return most;
}

TEST_F(IconLayout, AFewLongNamesDoNotSpoilTheGrid) {
    std::vector<std::string> short_names;
    for (int i = 0; i < 100; ++i)
        short_names.push_back(numbered("f%03d.txt", i));
    TempDir plain;
    for (const std::string& n : short_names)
        write_file(plain / n, "");
    show_dir(plain.path());
    const int columns = columns_among(short_names);
    ASSERT_GT(columns, 3);
    const int cell =
        geometry(icon_named(short_names[1])).x - geometry(icon_named(short_names[0])).x;
    ASSERT_GT(cell, 0) << "the first two short icons share a row";

    struct long_case {
        const char* what;
        std::vector<std::string> extra;
    } cases[] = {
        {"one 250-character name in the middle", {"f050" + std::string(246, 'x')}},
        {"one 250-character name first", {std::string(1, '0') + std::string(249, 'W')}},
        {"one at the end", {"zz" + std::string(248, 'm')}},
        {"two names a few cells wide",
         {"f020-" + std::string(40, 'n'), "f070-" + std::string(60, 'n')}},
    };
    for (const long_case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        for (const std::string& n : short_names)
            write_file(d / n, "");
        for (const std::string& n : c.extra)
            write_file(d / n, "");
        show_dir(d.path());
        EXPECT_EQ(columns_among(short_names), columns);
        // Each icon takes the cells its width needs, and a row ends only where the next icon
        // does not fit in the cells left: the short icons fill each row around the wide ones.
        std::vector<Widget> icons = managed_icons();
        int used = 0;
        for (size_t i = 0; i < icons.size(); ++i) {
            rect r = geometry(icons[i]);
            int span = std::max(1, (r.width + cell - 1) / cell);
            if (i > 0 && r.y != geometry(icons[i - 1]).y) {
                EXPECT_GT(used + span, columns) << XtName(icons[i]) << " fits on the row above";
                used = 0;
            }
            used += span;
            EXPECT_TRUE(used <= columns || used == span)
                << XtName(icons[i]) << " overfills its row";
        }
        expect_sound_layout(entries_drawn());
        expect_bars_match_the_view();
        for (const std::string& n : c.extra)
            EXPECT_TRUE(reachable_by_the_bars(icon_named(n))) << n;
    }
}

// The keyboard on the icons: the location cursor moves as the icons stand, and the view
// follows it, whatever the layout.
TEST_F(IconLayout, DownFromTheLastVisibleRowLandsOnTheIconBelowAndScrolls) {
    TempDir d;
    make_files(d.path(), "file_%03d", 298);
    show_dir(d.path());
    std::vector<Widget> icons = managed_icons();
    ASSERT_EQ(icons.size(), 300u);
    ASSERT_TRUE(bar(true).shown) << "the case needs more than a page";
    // The last icon of the first column that shows wholly before any scrolling.
    Widget last_seen = icons.front();
    for (Widget w : icons)
        if (geometry(w).x == geometry(icons.front()).x && wholly_in_view(w)) last_seen = w;
    focus_icon(last_seen);
    pump();
    ASSERT_EQ(geometry(fm_container).y, 0) << "the cursor on a visible icon scrolled the view";
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        rect from = geometry(XmGetFocusWidget(fm_container));
        Widget below = press_in_icon_area(XK_Down);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(geometry(below).x, from.x) << "not the same column";
        EXPECT_EQ(geometry(below).y, from.y + from.height) << "not the row below";
        EXPECT_TRUE(wholly_in_view(below)) << XtName(below) << " is not wholly in the view";
        expect_bars_match_the_view();
    }
    EXPECT_LT(geometry(fm_container).y, 0) << "the view did not scroll";
}

// From the first icon, Down as far as it goes and then Right as far as it goes end on the
// last icon, each step onto a new icon wholly in the view; in every layout the program
// makes: a grid, a grid of long names, a few names several cells wide among short ones, and
// rows packed icon by icon where no grid of cells fits.
TEST_F(IconLayout, DownAndRightAloneReachTheLastIconInEveryLayout) {
    struct layout_case {
        const char* what;
        std::function<void(const std::string&)> fill;
    } cases[] = {
        {"grid of short names", [](const std::string& d) { make_files(d, "f%03d", 298); }},
        {"grid of long names",
         [](const std::string& d) {
             make_files(d, "a-rather-long-file-name-number-%04d.txt", 200);
         }},
        {"a few names several cells wide",
         [](const std::string& d) {
             make_files(d, "f%03d.txt", 200);
             write_file(d + "/f050" + std::string(120, 'x'), "");
             write_file(d + "/f120" + std::string(60, 'n'), "");
         }},
        {"rows packed icon by icon",
         [](const std::string& d) {
             write_file(d + "/" + std::string(255, 'W'), "");
             make_files(d, "f%d", 11000);
         }},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        c.fill(d.path());
        show_dir(d.path());
        std::vector<Widget> icons = managed_icons();
        ASSERT_GT(icons.size(), 2u);
        focus_icon(icons.front());
        pump();
        ASSERT_EQ(XmGetFocusWidget(fm_container), icons.front());
        size_t steps = 0;
        for (KeySym key : {XK_Down, XK_Right}) {
            for (Widget at = XmGetFocusWidget(fm_container);; ++steps) {
                ASSERT_LT(steps, icons.size()) << "the keys go round in circles";
                Widget next = press_in_icon_area(key);
                ASSERT_NE(next, nullptr) << "the focus left the icon area";
                if (next == at) break;
                if (key == XK_Down) {
                    ASSERT_GT(geometry(next).y, geometry(at).y) << XtName(next) << " is not below";
                }
                ASSERT_TRUE(wholly_in_view(next)) << XtName(next) << " is not in the view";
                at = next;
            }
        }
        EXPECT_EQ(XmGetFocusWidget(fm_container), icons.back())
            << XtName(XmGetFocusWidget(fm_container));
        expect_bars_match_the_view();
    }
}

TEST_F(IconLayout, UpLeftHomeAndEndMoveAsTheIconsStand) {
    TempDir d;
    make_files(d.path(), "file_%03d", 298);
    show_dir(d.path());
    std::vector<Widget> icons = managed_icons();
    const int columns = columns_of_first_row();
    ASSERT_GT(columns, 2);
    const size_t middle = 5 * static_cast<size_t>(columns) + 1;
    struct key_case {
        const char* what;
        size_t from;
        KeySym key;
        unsigned state;
        size_t to;
    } cases[] = {
        {"Up: the icon above", middle, XK_Up, 0, middle - static_cast<size_t>(columns)},
        {"Up in the first row stays", 1, XK_Up, 0, 1},
        {"Left: the one before", middle, XK_Left, 0, middle - 1},
        {"Left at the start of a row: the end of the row above", 5 * static_cast<size_t>(columns),
         XK_Left, 0, 5 * static_cast<size_t>(columns) - 1},
        {"Right at the end of a row: the start of the next", static_cast<size_t>(columns) - 1,
         XK_Right, 0, static_cast<size_t>(columns)},
        {"Left on the first icon stays", 0, XK_Left, 0, 0},
        {"End: the last icon", 1, XK_End, 0, icons.size() - 1},
        {"Ctrl+End: the last icon", 1, XK_End, ControlMask, icons.size() - 1},
        {"Home: the first icon", icons.size() - 1, XK_Home, 0, 0},
        {"Ctrl+Home: the first icon", icons.size() - 2, XK_Home, ControlMask, 0},
        {"Down in the last row stays", icons.size() - 1, XK_Down, 0, icons.size() - 1},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        focus_icon(icons[c.from]);
        pump();
        ASSERT_EQ(XmGetFocusWidget(fm_container), icons[c.from]);
        Widget to = press_in_icon_area(c.key, c.state);
        EXPECT_EQ(to, icons[c.to]) << (to ? XtName(to) : "nothing");
        if (to) {
            EXPECT_TRUE(wholly_in_view(to)) << XtName(to) << " is not in the view";
        }
        expect_bars_match_the_view();
    }
}

TEST_F(IconLayout, OneLongNameAmongThirtyOneShortKeepsTheirColumns) {
    TempDir d;
    std::vector<std::string> short_names;
    for (int i = 0; i < 29; ++i) // with "." and "..": 31 short names
        short_names.push_back(numbered("n%02d", i));
    short_names.push_back(".");
    short_names.push_back("..");
    for (const std::string& n : short_names)
        if (n[0] != '.') write_file(d / n, "");
    const std::string long_name = "m" + std::string(119, 'x');
    write_file(d / long_name, "");
    TempDir plain;
    for (const std::string& n : short_names)
        if (n[0] != '.') write_file(plain / n, "");
    for (std::pair<int, int> size : {std::pair{600, 450}, std::pair{1266, 990}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        resize_main_window(size.first, size.second);
        show_dir(plain.path());
        const int columns = columns_among(short_names);
        ASSERT_GT(columns, 3);
        show_dir(d.path());
        ASSERT_EQ(fileptr, 32);
        EXPECT_GE(columns_among(short_names), columns - 1) << "the long name widened every cell";
        expect_sound_layout(entries_drawn());
        EXPECT_TRUE(reachable_by_the_bars(icon_named(long_name)));
    }
}

TEST_F(IconLayout, TheWatchShowsWhileADirectoryDrawsAndGoesAfter) {
    // The suite's size; the opt-in large_gui_test draws 30,000.
    TempDir d;
    make_files(d.path(), "entry-%05d", 2998);
    expect_watch_while_drawing(d.path(), 3000);
}

// Keys as the X server delivers them: to the window with the input focus (the shell's),
// from where the toolkit hands them on; the scrolled window holds grabs of its own on some
// of them (Home, End, the page keys).
TEST_F(IconLayout, KeysDeliveredToTheFocusWindowMoveTheCursorToo) {
    TempDir d;
    make_files(d.path(), "file_%03d", 298);
    show_dir(d.path());
    std::vector<Widget> icons = managed_icons();
    ASSERT_EQ(focus_given_to(top_level), icons.front());
    Display* dpy = XtDisplay(top_level);
    auto press = [&](KeySym sym, unsigned state) {
        XEvent ev = key_press_event(top_level, sym);
        ev.xkey.state = state;
        XSendEvent(dpy, ev.xkey.window, True, KeyPressMask, &ev);
        ev.xkey.type = KeyRelease;
        XSendEvent(dpy, ev.xkey.window, True, KeyReleaseMask, &ev);
        pump();
        return XmGetFocusWidget(top_level);
    };
    struct key_case {
        const char* what;
        KeySym key;
        unsigned state;
        Widget to;
    } cases[] = {
        {"Right", XK_Right, 0, icons[1]},
        {"End", XK_End, 0, icons.back()},
        {"Home", XK_Home, 0, icons.front()},
        {"Ctrl+End", XK_End, ControlMask, icons.back()},
        {"Ctrl+Home", XK_Home, ControlMask, icons.front()},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        Widget to = press(c.key, c.state);
        EXPECT_EQ(to, c.to) << (to ? XtName(to) : "nothing");
        if (to) {
            EXPECT_TRUE(wholly_in_view(to)) << XtName(to) << " is not in the view";
        }
    }
}
