#include "browser/filearea.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/menubars.h"
#include "icons/browser_icons.h"
#include "icons/xpm_pixmap.h"
#include "sharing/smbconfig.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <X11/IntrinsicP.h> // XtMoveWidget
#include <Xm/Container.h>
#include <Xm/IconG.h>

#include <algorithm>
#include <string>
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

// The size the icon area has when no big directory has enlarged it (as made at start-up, or
// as a larger window has made it since): the next drawing lays out at that size again, so
// a small directory after a big one gets a small icon area back.
Dimension usual_width = 0, usual_height = 0;
bool widened_by_last_drawing = false, heightened_by_last_drawing = false;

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

// Made unmanaged: the container relays out on every managed insertion, so the icons are
// managed together in one call once all exist.
Widget make_icon(const std::string& name, Pixmap picture) {
    XmStr label = XmStr::simple(name);
    ResourceList r;
    r.add(XmNlabelString, label.get())
        .add(XmNviewType, XmSMALL_ICON)
        .add(XmNshadowThickness, 0)
        .add(XmNsmallIconPixmap, picture);
    return XtCreateWidget(name.c_str(), xmIconGadgetClass, fm_container, r.data(), r.size());
}

struct extent {
    int width = 0, height = 0;
};

extent extent_of(Widget w) {
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    return {width, height};
}

// Packs the icons into rows left to right, each at its own width, no row wider than
// `row_width`; fills `x` and `row` when given. Returns the number of rows.
int pack_rows(const std::vector<extent>& sizes, int row_width, std::vector<int>* x = nullptr,
              std::vector<int>* row = nullptr) {
    int rows = 0, at = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (rows == 0 || (at > 0 && at + sizes[i].width > row_width)) {
            ++rows;
            at = 0;
        }
        if (x) (*x)[i] = at;
        if (row) (*row)[i] = rows - 1;
        at += sizes[i].width;
    }
    return rows;
}

// How the icons of one drawing are placed. A grid of equal cells, the largest icon's size,
// is the toolkit's own layout: the program only chooses the cell and enough columns that
// the rows end under the coordinate limit. Where even the widest grid would not, the icons
// go in packed rows at positions of the program's own.
struct icon_layout {
    bool grid = true;
    int cell_width = 1, cell_height = 1;
    int width = 0, height = 0; // the container's
    std::vector<int> x, y;     // packed rows only
    size_t placed = 0;         // icons that have a place (all, but for the limit)
};

icon_layout plan_layout(const std::vector<extent>& sizes, extent usual_area, int margin_width,
                        int margin_height) {
    const int usual = usual_area.width;
    icon_layout plan;
    for (const extent& e : sizes) {
        plan.cell_width = std::max(plan.cell_width, e.width);
        plan.cell_height = std::max(plan.cell_height, e.height);
    }
    const int n = static_cast<int>(sizes.size());
    const int room_across = std::max(1, coordinate_limit - 2 * margin_width);
    const int room_down = std::max(1, coordinate_limit - 2 * margin_height);
    const int max_rows = std::max(1, room_down / plan.cell_height);
    const int fitting_columns = std::max(1, (usual - 2 * margin_width) / plan.cell_width);
    const int needed_columns = (n + max_rows - 1) / max_rows;
    const int columns = std::max(fitting_columns, needed_columns);
    plan.placed = sizes.size();
    if (columns * plan.cell_width <= room_across) {
        const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
        plan.width = std::max(usual, columns * plan.cell_width + 2 * margin_width);
        plan.height = std::max(usual_area.height, rows * plan.cell_height + 2 * margin_height);
        return plan;
    }

    // Packed rows: the narrowest row width, from the usual one up to the limit, whose rows
    // still fit down (fewer rows as the rows widen, so a binary search finds it).
    plan.grid = false;
    int low = std::min(std::max(usual - 2 * margin_width, plan.cell_width), room_across);
    int high = room_across;
    if (pack_rows(sizes, low) > max_rows) {
        while (low < high) {
            int mid = low + (high - low) / 2;
            if (pack_rows(sizes, mid) > max_rows)
                low = mid + 1;
            else
                high = mid;
        }
    }
    std::vector<int> x(sizes.size()), row(sizes.size());
    int rows = pack_rows(sizes, low, &x, &row);
    plan.x.resize(sizes.size());
    plan.y.resize(sizes.size());
    int right = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (row[i] >= max_rows) { // past the limit even at the widest: no place left
            plan.placed = i;
            break;
        }
        plan.x[i] = margin_width + x[i];
        plan.y[i] = margin_height + row[i] * plan.cell_height;
        right = std::max(right, x[i] + sizes[i].width);
    }
    rows = std::min(rows, max_rows);
    plan.width = std::max(usual, right + 2 * margin_width);
    plan.height = std::max(usual_area.height, rows * plan.cell_height + 2 * margin_height);
    return plan;
}

// The size to lay out at: the icon area's own, unless the last drawing enlarged it for a
// big directory, and never smaller than the scrolled window.
extent usual_size() {
    Dimension width = 0, height = 0, window_width = 0, window_height = 0;
    XtVaGetValues(fm_container, XmNwidth, &width, XmNheight, &height, nullptr);
    XtVaGetValues(fm_scroll1, XmNwidth, &window_width, XmNheight, &window_height, nullptr);
    if (!widened_by_last_drawing) usual_width = width;
    if (!heightened_by_last_drawing) usual_height = height;
    return {std::max(usual_width, window_width), std::max(usual_height, window_height)};
}

void apply_layout(const icon_layout& plan, const std::vector<Widget>& made) {
    ResourceList r;
    if (plan.grid) {
        r.add(XmNspatialStyle, XmGRID)
            .add(XmNlargeCellWidth, static_cast<Dimension>(plan.cell_width))
            .add(XmNlargeCellHeight, static_cast<Dimension>(plan.cell_height));
    } else {
        r.add(XmNspatialStyle, XmNONE);
        for (size_t i = 0; i < plan.placed; ++i)
            XtMoveWidget(made[i], static_cast<Position>(plan.x[i]),
                         static_cast<Position>(plan.y[i]));
    }
    r.add(XmNwidth, static_cast<Dimension>(plan.width))
        .add(XmNheight, static_cast<Dimension>(plan.height))
        .set_on(fm_container);
}

} // namespace

void DrawFileArea() {
    if (!dir_xpm) make_pictures();
    if (dir_upone) XtSetSensitive(dir_upone, current_wd == "/" ? False : True);

    // While the icons change, the icon area is unmapped: every gadget the container removes
    // or places would otherwise clear its rectangle and queue an exposure, and thousands of
    // those cost more to handle than the drawing itself. Mapping it again exposes it once.
    bool hide = XtIsRealized(fm_container);
    if (hide) XtUnmapWidget(fm_container);

    remove_old_icons();
    file_icons.assign(static_cast<size_t>(fileptr), nullptr);
    old_fp = fileptr;

    bool at_root = current_wd == "/";
    std::vector<Widget> made;
    made.reserve(static_cast<size_t>(fileptr));
    for (int i = 0; i < fileptr; ++i) {
        const dirlist_entry& e = files[static_cast<size_t>(i)];
        if (e.kind != entry_directory) continue;
        if (at_root && e.name == "..") continue;
        std::string full = join_path(current_wd, e.name);
        Pixmap picture = SMB_is_shared(full.c_str()) ? sdir_xpm : dir_xpm;
        Widget icon = make_icon(e.name, picture);
        file_icons[static_cast<size_t>(i)] = icon;
        made.push_back(icon);
    }
    for (int i = 0; i < fileptr; ++i) {
        const dirlist_entry& e = files[static_cast<size_t>(i)];
        if (e.kind != entry_other && e.kind != entry_link) continue;
        Widget icon = make_icon(e.name, e.kind == entry_link ? lfile_xpm : file_xpm);
        file_icons[static_cast<size_t>(i)] = icon;
        made.push_back(icon);
    }

    // The toolkit, left to itself, keeps the cell size of the first drawing and grows the
    // icon area a row at a time; so the program sets this drawing's cell and the whole size
    // first, and the one XtManageChildren below places every icon in room already there.
    std::vector<extent> sizes;
    sizes.reserve(made.size());
    for (Widget w : made)
        sizes.push_back(extent_of(w));
    Dimension margin_width = 0, margin_height = 0;
    XtVaGetValues(fm_container, XmNmarginWidth, &margin_width, XmNmarginHeight, &margin_height,
                  nullptr);
    extent usual = usual_size();
    icon_layout plan = plan_layout(sizes, usual, margin_width, margin_height);
    widened_by_last_drawing = plan.width > usual.width;
    heightened_by_last_drawing = plan.height > usual.height;
    apply_layout(plan, made);
    XmContainerRelayout(fm_container); // forgets the last drawing's cells
    if (plan.placed > 0) XtManageChildren(made.data(), static_cast<Cardinal>(plan.placed));

    XmContainerRelayout(fm_container);
    ContainerResizeCB(nullptr, nullptr, nullptr);
    if (hide) XtMapWidget(fm_container);
}
