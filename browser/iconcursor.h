// The icon area's location cursor: the one icon the keyboard is on. The toolkit's own
// keyboard traversal keeps every focusable item of a window in one graph whose count
// overflows near 65,536 (a directory that large crashed the moment its window took the
// focus), and it moves the cursor by its own geometry, without scrolling. So the icons are
// made unreachable to that traversal, all but the one under the location cursor, and the
// program moves that cursor itself: by the keys below, by a click, and to the first icon
// after every drawing; the view scrolls so that the icon stands wholly in it.
#pragma once

#include <X11/Intrinsic.h>

#include <cstddef>
#include <functional>

enum class cursor_move { up, down, left, right, first, last };

// Where an icon stands in the icon area.
struct icon_box {
    int x = 0, y = 0, width = 0;
};

// The icon a key moves the location cursor to from icon `at` of `count` icons, given their
// places in reading order (rows top to bottom, each left to right; one row's icons share
// their y): Left and Right go to the previous and next icon (so from the end of one row to
// the start of the next), Up and Down to the icon of the row above or below that stands
// over the middle of this one, or the nearest to it; Home and End to the first and last.
// Where there is nowhere to go, the cursor stays.
size_t icon_after_move(size_t count, size_t at, cursor_move move,
                       const std::function<icon_box(size_t)>& box);

// Puts the location cursor and the keyboard focus on `icon` (an icon of fm_container), and
// scrolls the view so that it shows wholly.
void focus_icon(Widget icon);
// Makes `icon` the one the keyboard reaches when it comes to the icon area, without taking
// the focus from where it is.
void cursor_to_icon(Widget icon);
// The icon under the location cursor, or null.
Widget cursor_icon();
// Forgets the cursor's icon before the drawing destroys it (it is made unreachable first,
// so the toolkit's traversal never holds a destroyed icon).
void forget_cursor_icon();
// Gives fm_container the program's own cursor keys (arrows, Home, End, with or without
// Ctrl). Once.
void install_icon_keys();
