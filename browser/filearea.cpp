#include "browser/filearea.h"

#include "browser/getdir.h"
#include "browser/iconcursor.h"
#include "browser/iconlayout.h"
#include "browser/main.h"
#include "browser/menubars.h"
#include "icons/browser_icons.h"
#include "icons/xpm_pixmap.h"
#include "smbmodel/smbquery.h"
#include "support/busy.h"
#include "support/paths.h"
#include "support/resourcelist.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <X11/IntrinsicP.h> // XtMoveWidget, the icon area's children
#include <Xm/Container.h>
#include <Xm/IconG.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

Pixmap dir_xpm = 0, sdir_xpm = 0, file_xpm = 0, lfile_xpm = 0;
std::vector<Widget> file_icons;
int old_fp = 0;

namespace {

void make_pictures() {
    dir_xpm = xpm_to_pixmap(folder_xpm);
    file_xpm = xpm_to_pixmap(sm_file_xpm);
    lfile_xpm = xpm_to_pixmap(linkfile_xpm);
    sdir_xpm = xpm_to_pixmap(sfolder_xpm);
}

// Window coordinates are 16-bit: no icon may end past this, across or down.
constexpr int coordinate_limit = 32767;

// XtDestroyWidget finishes a destruction at the end of the event dispatch that asked for
// it, and at once outside any. A redraw runs inside the dispatch of the user's click or key,
// so the old icons would outlive the drawing: the toolkit would walk them beside every new
// icon made, and remove them only after the icon area is mapped again, one exposure each.
// Asked for inside a dispatch of the program's own, a destruction is finished when that
// returns: so each old icon goes at once, whoever calls the drawing.
Atom destroy_message = None;
Widget widget_to_destroy = nullptr;

void destroy_handler(Widget, XtPointer, XEvent* event, Boolean*) {
    if (event->type == ClientMessage && event->xclient.message_type == destroy_message &&
        widget_to_destroy)
        XtDestroyWidget(widget_to_destroy);
}

void destroy_now(Widget w) {
    if (!XtIsRealized(top_level)) { // start-up, outside any dispatch: destroyed at once
        XtDestroyWidget(w);
        return;
    }
    Display* dpy = XtDisplay(top_level);
    if (destroy_message == None) {
        destroy_message = XInternAtom(dpy, "_QUORVEL_DESTROY", False);
        XtAddEventHandler(top_level, NoEventMask, True, destroy_handler, nullptr);
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = dpy;
    event.xclient.window = XtWindow(top_level);
    event.xclient.message_type = destroy_message;
    event.xclient.format = 32;
    widget_to_destroy = w;
    XtDispatchEvent(&event);
    widget_to_destroy = nullptr;
}

// Unmanages the last drawing's icons in one call, then destroys them.
void remove_old_icons() {
    std::vector<Widget> old;
    old.reserve(static_cast<size_t>(old_fp));
    for (int i = 0; i < old_fp && i < static_cast<int>(file_icons.size()); ++i)
        if (file_icons[static_cast<size_t>(i)]) old.push_back(file_icons[static_cast<size_t>(i)]);
    if (old.empty()) return;
    XtUnmanageChildren(old.data(), static_cast<Cardinal>(old.size()));
    for (Widget w : old)
        destroy_now(w);
}

// Where the container puts the next child: at `insert_at` when that is not negative, else
// after the last, as Xt would.
int insert_at = -1;

Cardinal insert_position(Widget w) {
    auto* parent = reinterpret_cast<CompositeWidget>(XtParent(w));
    Cardinal last = parent->composite.num_children;
    return insert_at >= 0 ? std::min(static_cast<Cardinal>(insert_at), last) : last;
}

// Made unmanaged: the container relays out on every managed insertion, so the icons are
// managed together in one call once all exist. `position`, when not negative, puts the icon
// at that place among the icons, both in the container's layout and among its children (the
// container's own children come first); otherwise it comes after the last.
Widget make_icon(const std::string& name, Pixmap picture, int position = -1, int own_children = 0) {
    XmStr label = XmStr::simple(visible_path(name));
    ResourceList r;
    r.add(XmNlabelString, label.get())
        .add(XmNviewType, XmSMALL_ICON)
        .add(XmNshadowThickness, 0)
        .add(XmNsmallIconPixmap, picture)
        .add(XmNtraversalOn, False); // the location cursor is the program's (iconcursor.h)
    if (position >= 0) r.add(XmNpositionIndex, position);
    insert_at = position >= 0 ? own_children + position : -1;
    Widget w = XtCreateWidget(name.c_str(), xmIconGadgetClass, fm_container, r.data(), r.size());
    insert_at = -1;
    return w;
}

// An icon the directory list asks for: its entry's slot, name and picture, in the order the
// icon area shows them (directories first, each group in the list's order).
struct wanted_icon {
    size_t slot;
    const std::string* name;
    Pixmap picture;
};

std::vector<wanted_icon> icons_of_list() {
    std::vector<wanted_icon> out;
    out.reserve(static_cast<size_t>(fileptr));
    bool at_root = current_wd == "/";
    for (int i = 0; i < fileptr; ++i) {
        const dirlist_entry& e = files[static_cast<size_t>(i)];
        if (e.kind != entry_directory) continue;
        if (at_root && e.name == "..") continue;
        std::string full = join_path(current_wd, e.name);
        Pixmap picture = SMB_is_shared(full.c_str()) ? sdir_xpm : dir_xpm;
        out.push_back({static_cast<size_t>(i), &e.name, picture});
    }
    for (int i = 0; i < fileptr; ++i) {
        const dirlist_entry& e = files[static_cast<size_t>(i)];
        if (e.kind != entry_other && e.kind != entry_link) continue;
        out.push_back(
            {static_cast<size_t>(i), &e.name, e.kind == entry_link ? lfile_xpm : file_xpm});
    }
    return out;
}

icon_size extent_of(Widget w) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    return {width, height};
}

// The icons of the last drawing in the order they were made, with their sizes, so that a
// resize of the window can lay them out again.
std::vector<Widget> drawn;
std::vector<icon_size> drawn_sizes;
std::vector<Pixmap> drawn_pictures;
std::string drawn_directory; // current_wd at the last drawing
size_t drawn_placed = 0;     // how many of them have a place
bool layout_is_grid = true;

// Before the window is realized (the first drawing at start-up) the icon area's own size
// stands for the view.
view_space space_of_view() {
    view_space v;
    if (!XtIsRealized(fm_scroll1)) {
        icon_size area = extent_of(fm_container);
        v.width = area.width;
        v.height = area.height;
        return v;
    }
    Widget vbar = nullptr, hbar = nullptr;
    Dimension spacing = 0, shadow = 0, highlight = 0;
    XtVaGetValues(fm_scroll1, XmNverticalScrollBar, &vbar, XmNhorizontalScrollBar, &hbar,
                  XmNspacing, &spacing, XmNshadowThickness, &shadow, nullptr);
    if (vbar) XtVaGetValues(vbar, XmNhighlightThickness, &highlight, nullptr);
    icon_size window = extent_of(fm_scroll1);
    v.width = window.width - 2 * shadow;
    v.height = window.height - 2 * shadow;
    v.highlight = highlight;
    if (vbar) v.bar_width = extent_of(vbar).width + spacing;
    if (hbar) v.bar_height = extent_of(hbar).height + spacing;
    return v;
}

// Scrolls the view to `value` on each bar (clamped to the bar's range), through the bar's
// own callbacks, so that the scrolled window moves the icon area to match.
void scroll_to(int horizontal, int vertical) {
    Widget bars[2] = {nullptr, nullptr};
    XtVaGetValues(fm_scroll1, XmNhorizontalScrollBar, &bars[0], XmNverticalScrollBar, &bars[1],
                  nullptr);
    const int wanted[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!bars[i]) continue;
        int value = 0, minimum = 0, maximum = 0, slider = 0, increment = 0, page = 0;
        XtVaGetValues(bars[i], XmNvalue, &value, XmNminimum, &minimum, XmNmaximum, &maximum,
                      XmNsliderSize, &slider, XmNincrement, &increment, XmNpageIncrement, &page,
                      nullptr);
        int to = std::clamp(wanted[i], minimum, std::max(minimum, maximum - slider));
        XmScrollBarSetValues(bars[i], to, slider, increment, page, True);
    }
}

// Plans the last drawing's icons for the space the window offers, in the icon area's
// margins.
fitted_layout plan_for_view(const view_space& view) {
    Dimension margin_width = 0, margin_height = 0;
    XtVaGetValues(fm_container, XmNmarginWidth, &margin_width, XmNmarginHeight, &margin_height,
                  nullptr);
    return fit_to_view(drawn_sizes, view, margin_width, margin_height);
}

void size_icon_area(const fitted_layout& fit) {
    icon_size now = extent_of(fm_container);
    if (fit.width != now.width || fit.height != now.height)
        ResourceList()
            .add(XmNwidth, static_cast<Dimension>(fit.width))
            .add(XmNheight, static_cast<Dimension>(fit.height))
            .set_on(fm_container);
}

void move_icons(const icon_layout& plan) {
    for (size_t i = 0; i < plan.placed; ++i)
        XtMoveWidget(drawn[i], static_cast<Position>(plan.x[i]), static_cast<Position>(plan.y[i]));
}

void apply_layout(const fitted_layout& fit) {
    const icon_layout& plan = fit.plan;
    ResourceList r;
    if (plan.grid) {
        r.add(XmNspatialStyle, XmGRID)
            .add(XmNlargeCellWidth, static_cast<Dimension>(plan.cell_width))
            .add(XmNlargeCellHeight, static_cast<Dimension>(plan.cell_height));
    } else {
        r.add(XmNspatialStyle, XmNONE);
        move_icons(plan);
    }
    r.set_on(fm_container);
    size_icon_area(fit);
    layout_is_grid = plan.grid;
}

bool fitting = false;

// For a redraw of the directory shown: keeps each icon of the last drawing whose name and
// picture the list still asks for, in `icons` at its new place, and unmanages (in one call)
// and destroys the others, the last made first. The new ones are left to the caller.
void keep_icons(const std::vector<wanted_icon>& wanted, std::vector<Widget>& icons) {
    std::unordered_map<std::string_view, size_t> old_at;
    old_at.reserve(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        old_at.emplace(XtName(drawn[i]), i);
    std::vector<char> kept(drawn.size(), 0);
    for (size_t k = 0; k < wanted.size(); ++k) {
        auto it = old_at.find(*wanted[k].name);
        if (it == old_at.end() || drawn_pictures[it->second] != wanted[k].picture) continue;
        icons[k] = drawn[it->second];
        kept[it->second] = 1;
    }
    std::vector<Widget> gone;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (!kept[i]) gone.push_back(drawn[i]);
    if (gone.empty()) return;
    XtUnmanageChildren(gone.data(), static_cast<Cardinal>(gone.size()));
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        destroy_now(*it);
}

} // namespace

const std::vector<Widget>& drawn_icons() {
    return drawn;
}

size_t icons_placed() {
    return drawn_placed;
}

void fit_icon_area() {
    if (fitting || !fm_container || !fm_scroll1) return;
    fitting = true;
    fitted_layout fit = plan_for_view(space_of_view());
    if (fit.plan.grid != layout_is_grid || !fit.plan.grid) {
        // The program's own placing moves every icon: hidden meanwhile, exposed once.
        bool hide = XtIsRealized(fm_container);
        if (hide) XtUnmapWidget(fm_container);
        apply_layout(fit);
        XmContainerRelayout(fm_container);
        if (hide) XtMapWidget(fm_container);
    } else {
        size_icon_area(fit); // the toolkit's grid flows into the new width
    }
    // A smaller icon area may leave the view past its end: back inside it.
    Position x = 0, y = 0;
    XtVaGetValues(fm_container, XmNx, &x, XmNy, &y, nullptr);
    scroll_to(-x, -y);
    fitting = false;
}

void DrawFileArea() {
    if (!dir_xpm) {
        make_pictures();
        ResourceList().add(XmNinsertPosition, insert_position).set_on(fm_container);
        install_icon_keys();
    }
    // The watch from the start until the icons are managed: a large directory takes a
    // while, and the window does not answer meanwhile.
    busy_begin();
    if (dir_upone) XtSetSensitive(dir_upone, current_wd == "/" ? False : True);

    // While the icons change, the icon area is unmapped: every gadget the container removes
    // or places would otherwise clear its rectangle and queue an exposure, and thousands of
    // those cost more to handle than the drawing itself. Mapping it again exposes it once.
    bool hide = XtIsRealized(fm_container);
    bool focus_in_path_field = hide && XmGetFocusWidget(fm_textfield) == fm_textfield;
    forget_cursor_icon();
    if (hide) XtUnmapWidget(fm_container);
    // Every drawing starts at the top left: a scroll position is no place in other icons.
    scroll_to(0, 0);

    // A redraw of the directory shown keeps the icons that are still as they were, and
    // makes only the new ones, each at its place among them: the toolkit's cost of making
    // and destroying an icon grows with the icons there are.
    std::vector<wanted_icon> wanted = icons_of_list();
    std::vector<Widget> icons(wanted.size(), nullptr);
    bool same_directory = !drawn.empty() && current_wd == drawn_directory;
    int own_children = 0; // the container's own, before every icon
    if (same_directory) {
        keep_icons(wanted, icons);
        ResourceList()
            .add(XmNselectedObjects, static_cast<WidgetList>(nullptr))
            .add(XmNselectedObjectCount, 0)
            .set_on(fm_container);
        Cardinal children = 0;
        XtVaGetValues(fm_container, XmNnumChildren, &children, nullptr);
        own_children = static_cast<int>(children) -
                       static_cast<int>(std::count_if(icons.begin(), icons.end(),
                                                      [](Widget w) { return w != nullptr; }));
    } else {
        remove_old_icons();
    }
    for (size_t k = 0; k < wanted.size(); ++k) {
        if (!icons[k])
            icons[k] = make_icon(*wanted[k].name, wanted[k].picture,
                                 same_directory ? static_cast<int>(k) : -1, own_children);
        // The icon area is unmapped, but the menu bar, the path field and the dialogs are
        // redrawn as they are uncovered: a look at the queue now and then costs nothing.
        if (hide && k % 4096 == 4095) XmUpdateDisplay(top_level);
    }
    file_icons.assign(static_cast<size_t>(fileptr), nullptr);
    old_fp = fileptr;
    drawn_pictures.clear();
    for (size_t k = 0; k < wanted.size(); ++k) {
        file_icons[wanted[k].slot] = icons[k];
        drawn_pictures.push_back(wanted[k].picture);
    }
    drawn = std::move(icons);
    drawn_directory = current_wd;

    // The toolkit, left to itself, keeps the cell size of the first drawing and grows the
    // icon area a row at a time; so the program sets this drawing's cell and the whole size
    // first, and the one XtManageChildren below places every icon in room already there.
    drawn_sizes.clear();
    drawn_sizes.reserve(drawn.size());
    for (Widget w : drawn)
        drawn_sizes.push_back(extent_of(w));
    fitted_layout fit = plan_for_view(space_of_view());
    const icon_layout& plan = fit.plan;
    fitting = true; // the layout is this drawing's to make
    apply_layout(fit);
    XmContainerRelayout(fm_container); // forgets the last drawing's cells
    // The icons that have a place are managed (the new ones together, in one call), those
    // past the coordinate limit not; a kept icon may have moved either way.
    std::vector<Widget> manage, unmanage;
    for (size_t k = 0; k < drawn.size(); ++k) {
        bool placed = k < plan.placed;
        if (placed != static_cast<bool>(XtIsManaged(drawn[k])))
            (placed ? manage : unmanage).push_back(drawn[k]);
    }
    if (!unmanage.empty())
        XtUnmanageChildren(unmanage.data(), static_cast<Cardinal>(unmanage.size()));
    if (!manage.empty()) XtManageChildren(manage.data(), static_cast<Cardinal>(manage.size()));
    XmContainerRelayout(fm_container);
    drawn_placed = plan.placed;
    fitting = false;
    scroll_to(0, 0);
    if (hide) XtMapWidget(fm_container);
    busy_end();

    // The keyboard goes on at the first icon, unless the user is typing a path; then the
    // first icon is where Tab leads.
    if (plan.placed > 0) {
        if (hide && !focus_in_path_field)
            focus_icon(drawn.front());
        else
            cursor_to_icon(drawn.front());
    }
}
