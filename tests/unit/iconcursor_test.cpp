// Where the keys move the icon area's location cursor, on icons placed by hand: a grid whose
// last row is short, and rows of icons of different widths (names several cells wide, rows
// packed icon by icon).
// gtest first: Xlib defines macros (None, Bool, ...) that break its headers.
#include <gtest/gtest.h>

#include "browser/iconcursor.h"

#include <vector>

namespace {

// Rows of icons of the given widths, left to right from x 0, each row 20 pixels high.
std::vector<icon_box> rows_of(const std::vector<std::vector<int>>& widths) {
    std::vector<icon_box> out;
    int y = 0;
    for (const std::vector<int>& row : widths) {
        int x = 0;
        for (int w : row) {
            out.push_back({x, y, w});
            x += w;
        }
        y += 20;
    }
    return out;
}

struct move_case {
    const char* what;
    std::vector<std::vector<int>> layout;
    size_t from;
    cursor_move move;
    size_t to;
};

TEST(IconCursor, KeysMoveAsTheIconsStand) {
    const std::vector<std::vector<int>> grid = {{50, 50, 50}, {50, 50, 50}, {50}};
    // A wide icon (several cells) between narrow ones, and a packed row under it.
    const std::vector<std::vector<int>> mixed = {{50, 200, 50},
                                                 {30, 30, 30, 30, 30, 30, 30, 30, 30}};
    const move_case cases[] = {
        {"grid: Down to the same column", grid, 1, cursor_move::down, 4},
        {"grid: Up to the same column", grid, 5, cursor_move::up, 2},
        {"grid: Down onto a short last row takes its nearest icon", grid, 5, cursor_move::down, 6},
        {"grid: Down from the last row stays", grid, 6, cursor_move::down, 6},
        {"grid: Up from the first row stays", grid, 2, cursor_move::up, 2},
        {"grid: Right at a row's end goes to the next row's start", grid, 2, cursor_move::right, 3},
        {"grid: Left at a row's start goes to the previous row's end", grid, 3, cursor_move::left,
         2},
        {"grid: Right on the last icon stays", grid, 6, cursor_move::right, 6},
        {"grid: Left on the first icon stays", grid, 0, cursor_move::left, 0},
        {"grid: Home", grid, 5, cursor_move::first, 0},
        {"grid: End", grid, 1, cursor_move::last, 6},
        // The wide icon spans 50..250, its middle at 150: the packed icon over 150..180 is
        // the sixth of the row below.
        {"mixed: Down from a wide icon to the one under its middle", mixed, 1, cursor_move::down,
         3 + 5},
        {"mixed: Up from a narrow icon to the wide one over it", mixed, 3 + 3, cursor_move::up, 1},
        {"mixed: Up from past the end of the row above to its nearest", mixed, 3 + 8,
         cursor_move::up, 2},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<icon_box> boxes = rows_of(c.layout);
        EXPECT_EQ(
            icon_after_move(boxes.size(), c.from, c.move, [&](size_t i) { return boxes.at(i); }),
            c.to);
    }
}

TEST(IconCursor, NoIconsOrOne) {
    auto none = [](size_t) -> icon_box {
        ADD_FAILURE() << "asked for an icon of none";
        return {};
    };
    for (cursor_move m : {cursor_move::up, cursor_move::down, cursor_move::left, cursor_move::right,
                          cursor_move::first, cursor_move::last}) {
        EXPECT_EQ(icon_after_move(0, 0, m, none), 0u);
        EXPECT_EQ(icon_after_move(1, 0, m, [](size_t) { return icon_box{0, 0, 40}; }), 0u);
    }
}

} // namespace
