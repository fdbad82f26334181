#include "browser/iconcursor.h"

#include "browser/filearea.h"
#include "browser/main.h"
#include "support/resourcelist.h"
#include "support/toolkit.h"

#include <X11/IntrinsicP.h> // the gadgets' places, read without a resource lookup
#include <Xm/ScrolledW.h>
#include <Xm/VirtKeys.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Of the icons [from, to) of one row, the one standing over `middle`, or else the nearest.
size_t nearest_in_row(size_t from, size_t to, int middle,
                      const std::function<icon_box(size_t)>& box) {
    size_t best = from;
    long best_distance = -1;
    for (size_t i = from; i < to; ++i) {
        icon_box b = box(i);
        if (middle >= b.x && middle < b.x + b.width) return i;
        long distance = std::labs(static_cast<long>(b.x) + b.width / 2 - middle);
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

} // namespace

size_t icon_after_move(size_t count, size_t at, cursor_move move,
                       const std::function<icon_box(size_t)>& box) {
    if (count == 0) return 0;
    at = std::min(at, count - 1);
    switch (move) {
    case cursor_move::first:
        return 0;
    case cursor_move::last:
        return count - 1;
    case cursor_move::left:
        return at > 0 ? at - 1 : at;
    case cursor_move::right:
        return at + 1 < count ? at + 1 : at;
    case cursor_move::down: {
        icon_box here = box(at);
        size_t start = at + 1; // of the next row
        while (start < count && box(start).y == here.y)
            ++start;
        if (start == count) return at;
        int row_y = box(start).y;
        size_t end = start;
        while (end < count && box(end).y == row_y)
            ++end;
        return nearest_in_row(start, end, here.x + here.width / 2, box);
    }
    case cursor_move::up: {
        icon_box here = box(at);
        size_t end = at; // one past the previous row
        while (end > 0 && box(end - 1).y == here.y)
            --end;
        if (end == 0) return at;
        int row_y = box(end - 1).y;
        size_t start = end - 1;
        while (start > 0 && box(start - 1).y == row_y)
            --start;
        return nearest_in_row(start, end, here.x + here.width / 2, box);
    }
    }
    return at;
}

namespace {

Widget cursor = nullptr;

void set_reachable(Widget icon, bool reachable) {
    ResourceList().add(XmNtraversalOn, reachable ? True : False).set_on(icon);
}

// The icon's place among the placed icons of the last drawing, or false.
bool index_of(Widget icon, size_t& at) {
    const std::vector<Widget>& icons = drawn_icons();
    size_t placed = std::min(icons_placed(), icons.size());
    auto it = std::find(icons.begin(), icons.begin() + static_cast<long>(placed), icon);
    if (it == icons.begin() + static_cast<long>(placed)) return false;
    at = static_cast<size_t>(it - icons.begin());
    return true;
}

void move_cursor(cursor_move move) {
    const std::vector<Widget>& icons = drawn_icons();
    size_t placed = std::min(icons_placed(), icons.size());
    if (placed == 0) return;
    size_t at = 0;
    if (!index_of(cursor, at)) at = 0;
    size_t to = icon_after_move(placed, at, move, [&](size_t i) {
        Widget w = icons[i];
        return icon_box{w->core.x, w->core.y, w->core.width};
    });
    focus_icon(icons[to]);
}

void move_cursor_action(Widget, XEvent*, String* params, Cardinal* num_params) {
    if (!num_params || *num_params != 1) return;
    static const struct {
        const char* name;
        cursor_move move;
    } moves[] = {{"up", cursor_move::up},       {"down", cursor_move::down},
                 {"left", cursor_move::left},   {"right", cursor_move::right},
                 {"first", cursor_move::first}, {"last", cursor_move::last}};
    const char* wanted = params[0];
    const auto* found = std::find_if(std::begin(moves), std::end(moves),
                                     [&](const auto& m) { return strcmp(m.name, wanted) == 0; });
    if (found != std::end(moves)) move_cursor(found->move);
}

// The scrolled window's clip window grabs Home and End (with Ctrl too), to scroll to an end:
// while an icon has the keyboard they move the cursor instead, and the view follows it.
void scroll_keys_handler(Widget, XtPointer, XEvent* event, Boolean* continue_to_dispatch) {
    if (event->type != KeyPress) return;
    Widget focus = XmGetFocusWidget(fm_container);
    if (!focus || XtParent(focus) != fm_container) return;
    Modifiers modifiers = 0;
    KeySym sym = NoSymbol;
    XmTranslateKey(event->xkey.display, static_cast<KeyCode>(event->xkey.keycode),
                   event->xkey.state, &modifiers, &sym);
    if (sym == osfXK_BeginLine || sym == osfXK_BeginData)
        move_cursor(cursor_move::first);
    else if (sym == osfXK_EndLine || sym == osfXK_EndData)
        move_cursor(cursor_move::last);
    else
        return;
    *continue_to_dispatch = False;
}

} // namespace

void cursor_to_icon(Widget icon) {
    if (icon == cursor) return;
    if (icon) set_reachable(icon, true);
    Widget old = cursor;
    cursor = icon;
    if (old) set_reachable(old, false);
}

void focus_icon(Widget icon) {
    if (!icon) return;
    // The toolkit's traversal refuses an icon outside the view: scrolled to first.
    if (fm_scroll1 && XtIsRealized(fm_scroll1)) XmScrollVisible(fm_scroll1, icon, 0, 0);
    Widget old = cursor;
    if (icon != old) set_reachable(icon, true);
    cursor = icon;
    XmProcessTraversal(icon, XmTRAVERSE_CURRENT);
    // Made unreachable only once the focus has left it, so that the toolkit does not hand the
    // focus to another part of the window meanwhile.
    if (old && old != icon) set_reachable(old, false);
}

Widget cursor_icon() {
    return cursor;
}

void forget_cursor_icon() {
    Widget old = cursor;
    cursor = nullptr;
    if (old) set_reachable(old, false);
}

void install_icon_keys() {
    static bool installed = false;
    if (installed || !fm_container) return;
    installed = true;
    static XtActionsRec actions[] = {
        {const_cast<char*>("QuorvelMoveCursor"), move_cursor_action},
    };
    XtAppAddActions(app, actions, XtNumber(actions));
    XtInsertEventHandler(XtParent(fm_container), KeyPressMask, False, scroll_keys_handler, nullptr,
                         XtListHead);
    // When the window takes the focus, the keyboard goes to the icon area (to the icon under
    // the cursor, the one it can reach), not to the path field made before it.
    if (fm_scroll1) {
        ResourceList().add(XmNinitialFocus, fm_container).set_on(fm_scroll1);
        ResourceList().add(XmNinitialFocus, fm_scroll1).set_on(XtParent(fm_scroll1));
    }
    // Home and End alone, and with Ctrl, go to the first and the last icon; the arrows with
    // any modifier move one icon (one selection at a time: nothing to extend).
    XtOverrideTranslations(fm_container,
                           XtParseTranslationTable(":<Key>osfUp: QuorvelMoveCursor(up)\n"
                                                   ":<Key>osfDown: QuorvelMoveCursor(down)\n"
                                                   ":<Key>osfLeft: QuorvelMoveCursor(left)\n"
                                                   ":<Key>osfRight: QuorvelMoveCursor(right)\n"
                                                   ":<Key>osfBeginLine: QuorvelMoveCursor(first)\n"
                                                   ":<Key>osfEndLine: QuorvelMoveCursor(last)\n"
                                                   ":<Key>osfBeginData: QuorvelMoveCursor(first)\n"
                                                   ":<Key>osfEndData: QuorvelMoveCursor(last)\n"));
}
