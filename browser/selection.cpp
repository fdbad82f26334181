#include "browser/selection.h"

#include "browser/getdir.h"
#include "browser/iconcursor.h"
#include "browser/main.h"
#include "browser/openfile.h"
#include "support/paths.h"
#include "support/resourcelist.h"
#include "support/visible.h"

#include <Xm/Container.h>
#include <Xm/IconG.h>
#include <Xm/Xm.h>

bool selected_icon_name(std::string& name) {
    WidgetList selected = nullptr;
    int count = 0;
    XtVaGetValues(fm_container, XmNselectedObjects, &selected, XmNselectedObjectCount, &count,
                  nullptr);
    // The container hands out a fresh copy of its selection list on every read.
    bool have = count > 0 && selected;
    if (have) name = XtName(selected[0]);
    XtFree(reinterpret_cast<char*>(selected));
    return have;
}

std::string item_path(const std::string& name) {
    if (name == ".") return current_wd;
    if (name == "..") return getparent();
    return join_path(current_wd, name);
}

namespace {

shown_path in_path_field;

} // namespace

void show_in_path_field(const std::string& path) {
    in_path_field.show(path);
    ResourceList r;
    r.add(XmNvalue, in_path_field.shown.c_str()).set_on(fm_textfield);
}

std::string path_field_path(const std::string& text) {
    return in_path_field.meant(text);
}

namespace {

// The icon under a button event of the icon area, or null.
Widget icon_at(const XEvent& ev) {
    if ((ev.type != ButtonPress && ev.type != ButtonRelease) ||
        ev.xbutton.window != XtWindow(fm_container))
        return nullptr;
    Widget w = XmObjectAtPoint(fm_container, static_cast<Position>(ev.xbutton.x),
                               static_cast<Position>(ev.xbutton.y));
    if (!w || !XmIsIconGadget(w) || !XtIsManaged(w)) return nullptr;
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    bool inside = ev.xbutton.x >= x && ev.xbutton.x < x + width && ev.xbutton.y >= y &&
                  ev.xbutton.y < y + height;
    return inside ? w : nullptr;
}

// The last click that changed the selection: its icon, its time, and whether it left that
// icon unselected.
struct selection_click {
    Widget icon = nullptr;
    Time time = 0;
    bool deselected = false;
};
selection_click last_click;

} // namespace

void fm_container_select(Widget, XtPointer, XtPointer call) {
    std::string name;
    bool have = selected_icon_name(name);
    show_in_path_field(have ? item_path(name) : current_wd);

    // A click toggles the single selection, so the first click of a double-click on the
    // selected icon takes the selection away and the second gives it back, and the icon
    // area reports no default action: two such clicks within the double-click time are a
    // double-click all the same, and open the icon, as one on an unselected icon does.
    const auto* cbs = static_cast<const XmContainerSelectCallbackStruct*>(call);
    const XEvent* ev = cbs ? cbs->event : nullptr;
    Widget clicked = ev && ev->type == ButtonRelease ? icon_at(*ev) : nullptr;
    // The keyboard goes on from the icon clicked.
    if (clicked) focus_icon(clicked);
    selection_click previous = last_click;
    last_click = {clicked, clicked ? ev->xbutton.time : 0, clicked && !have};
    if (clicked && have && name == XtName(clicked) && previous.icon == clicked &&
        previous.deselected &&
        ev->xbutton.time - previous.time <=
            static_cast<Time>(XtGetMultiClickTime(XtDisplay(fm_container)))) {
        last_click = {};
        fm_openitem(fm_container, nullptr, nullptr);
    }
}
