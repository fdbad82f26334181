// The icon area's layout from the icons' sizes alone: the cell, the columns of the toolkit's
// grid, the program's own places where a few names are wide or no grid fits, the 16-bit
// coordinate limit, and the icon area's size for a view with or without scroll bars.
#include <gtest/gtest.h>

#include "browser/iconlayout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// `count` icons of one size.
std::vector<icon_size> icons(size_t count, int width, int height = 20) {
    return std::vector<icon_size>(count, icon_size{width, height});
}

std::vector<icon_size> operator+(std::vector<icon_size> a, const std::vector<icon_size>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(IconLayoutPlan, FewOfTheWidestMayTakeSeveralCells) {
    const struct {
        size_t entries, few;
    } cases[] = {
        {0, 0}, {1, 0}, // the only icon is never one of a few
        {2, 1}, {49, 1}, {50, 1}, {99, 1}, {100, 2}, {149, 2}, {150, 3}, {10000, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(few_of(c.entries), c.few) << c.entries << " entries";
}

TEST(IconLayoutPlan, RowsArePackedInWholeCells) {
    const struct {
        const char* what;
        std::vector<int> widths;
        int cell, row_width;
        std::vector<int> x, row;
    } cases[] = {
        // Spans of 40, 60 and 20: the first two fill the row of 100 exactly.
        {"a row filled exactly keeps its last icon", {30, 50, 10}, 20, 100, {0, 40, 0}, {0, 0, 1}},
        {"one pixel less pushes the second down", {30, 50, 10}, 20, 99, {0, 0, 60}, {0, 1, 1}},
        {"an icon wider than the row stands alone", {10, 250, 10}, 20, 100, {0, 0, 0}, {0, 1, 2}},
        {"a wide icon first still starts the first row", {250, 10}, 20, 100, {0, 0}, {0, 1}},
        {"an icon of no width takes one cell", {0, 0, 0}, 20, 40, {0, 20, 0}, {0, 0, 1}},
        {"cells of one pixel: each icon its own width",
         {30, 50, 21},
         1,
         100,
         {0, 30, 0},
         {0, 0, 1}},
        {"no icons, no rows", {}, 20, 100, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<icon_size> sizes;
        for (int w : c.widths)
            sizes.push_back({w, 20});
        std::vector<int> x(sizes.size(), -1), row(sizes.size(), -1);
        int rows = pack_rows(sizes, c.cell, c.row_width, &x, &row);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(rows, c.row.empty() ? 0 : c.row.back() + 1);
        EXPECT_EQ(pack_rows(sizes, c.cell, c.row_width), rows) << "the count alone";
    }
}

// Where one icon of a plan must stand: its index in reading order and its place.
struct place {
    size_t index;
    int x, y;
};

struct plan_case {
    const char* what;
    std::vector<icon_size> sizes;
    int usable_width;
    bool grid;
    int cell_width, cell_height;
    int width, height;
    size_t placed;
    std::vector<place> places; // the program's own placing only
};

// Margins of 5 pixels all round, as the icon area's own.
constexpr int margin = 5;

// Every icon that has a place lies inside the plan, ends under the coordinate limit and
// overlaps no other; those past `placed` have none.
void expect_sound(const plan_case& c, const icon_layout& plan) {
    EXPECT_LE(plan.width, coordinate_limit);
    EXPECT_LE(plan.height, coordinate_limit);
    if (plan.grid) {
        const int columns = (plan.width - 2 * margin) / plan.cell_width;
        ASSERT_GE(columns, 1);
        const int rows =
            c.sizes.empty() ? 0 : (static_cast<int>(c.sizes.size()) + columns - 1) / columns;
        EXPECT_EQ(plan.height, rows * plan.cell_height + 2 * margin) << "every icon has a cell";
        return;
    }
    ASSERT_EQ(plan.x.size(), c.sizes.size());
    ASSERT_EQ(plan.y.size(), c.sizes.size());
    size_t outside = 0, overlapping = 0;
    for (size_t i = 0; i < plan.placed; ++i) {
        const int right = plan.x[i] + c.sizes[i].width, bottom = plan.y[i] + c.sizes[i].height;
        if (plan.x[i] < margin || plan.y[i] < margin || right > plan.width - margin ||
            bottom > plan.height - margin || right > coordinate_limit || bottom > coordinate_limit)
            ++outside;
        // Reading order: an overlap is with the icon before, on the same row.
        if (i > 0 && plan.y[i] == plan.y[i - 1] && plan.x[i] < plan.x[i - 1] + c.sizes[i - 1].width)
            ++overlapping;
    }
    EXPECT_EQ(outside, 0u) << "icons outside the plan or past the coordinate limit";
    EXPECT_EQ(overlapping, 0u) << "icons over each other";
}

TEST(IconLayoutPlan, PlansFromSizes) {
    // Short icons of 60 and, reading order 20 and 71, two of 200 (four cells of 60 each): ten
    // short ones fill a row of 600 exactly.
    const std::vector<icon_size> few_long =
        icons(20, 60) + icons(1, 200) + icons(50, 60) + icons(1, 200) + icons(30, 60);
    const plan_case cases[] = {
        {"no entries", {}, 610, true, 1, 1, 610, 2 * margin, 0, {}},
        {"one entry", icons(1, 80), 610, true, 80, 20, 7 * 80 + 10, 20 + 10, 1, {}},
        {"equal icons filling the width exactly",
         icons(10, 100),
         610,
         true,
         100,
         20,
         610,
         2 * 20 + 10,
         10,
         {}},
        {"a pixel less loses a column",
         icons(10, 100),
         609,
         true,
         100,
         20,
         510,
         2 * 20 + 10,
         10,
         {}},
        // Cells of the second widest, 65, would give one column more than cells of 70: not
        // worth cells of the program's own.
        {"the cell is the widest and the highest icon's",
         icons(3, 65, 30) + icons(1, 70, 10),
         610,
         true,
         70,
         30,
         8 * 70 + 10,
         30 + 10,
         4,
         {}},
        // Cells of 75 give two columns more than cells of 100: the one icon of 100 takes two
        // of them, the others keep the eight columns of 75 in 600.
        {"two columns more are worth cells of the rest",
         icons(3, 75) + icons(1, 100) + icons(17, 75),
         610,
         false,
         75,
         20,
         610,
         3 * 20 + 10,
         21,
         {{2, 5 + 150, 5},
          {3, 5 + 225, 5},
          {4, 5 + 375, 5},
          {6, 5 + 525, 5},
          {7, 5, 25},
          {20, 5 + 375, 45}}},
        {"the only icon wider than the window: one column",
         icons(1, 1000),
         610,
         true,
         1000,
         20,
         1010,
         30,
         1,
         {}},
        // One wide icon among 59 short ones takes cells of its own, on a row of its own as
        // it is wider than the window; the short ones keep the 11 columns of 50 in 590.
        {"one icon wider than the window among short ones",
         icons(30, 50) + icons(1, 1000) + icons(29, 50),
         600,
         false,
         50,
         20,
         1010,
         7 * 20 + 10,
         60,
         {{0, 5, 5},
          {10, 5 + 500, 5},
          {11, 5, 25},
          {29, 5 + 350, 45},
          {30, 5, 65},
          {31, 5, 85},
          {59, 5 + 300, 125}}},
        {"a few long names leave the short icons every column",
         few_long,
         610,
         false,
         60,
         20,
         610,
         11 * 20 + 10,
         102,
         {{9, 5 + 540, 5},
          {10, 5, 25},
          {19, 5 + 540, 25},
          {20, 5, 45},
          {21, 5 + 240, 45},
          {26, 5 + 540, 45},
          {27, 5, 65},
          {70, 5 + 180, 145},
          {71, 5 + 240, 145},
          {73, 5 + 540, 145},
          {74, 5, 165},
          {101, 5 + 420, 205}}},
        // 11000 rows of one icon would pass the limit: the grid widens to the 7 columns
        // whose 1572 rows still end under it, past the window's width.
        {"a grid widened past the window to stay under the limit",
         icons(11000, 3000),
         610,
         true,
         3000,
         20,
         7 * 3000 + 10,
         1572 * 20 + 10,
         11000,
         {}},
        // No grid of 5000-pixel cells has rows enough: rows as wide as the limit allows, six
        // icons each, 1637 of them, and the icons after those have no place.
        {"past the limit the rest has no place",
         icons(11000, 5000),
         610,
         false,
         5000,
         20,
         6 * 5000 + 10,
         1637 * 20 + 10,
         1637 * 6,
         {{0, 5, 5}, {5, 5 + 25000, 5}, {6, 5, 25}, {1637 * 6 - 1, 5 + 25000, 5 + 1636 * 20}}},
        // 600 icons of 1000 among 29400 of 40: rows of the window's 200 would be 6480, so
        // the rows widen to the fewest cells whose rows fit: 29 (28 make 1650 rows).
        {"packed rows widen to the fewest cells that fit under the limit",
         icons(29400, 40) + icons(600, 1000),
         210,
         false,
         40,
         20,
         29 * 40 + 10,
         1614 * 20 + 10,
         30000,
         {{28, 5 + 28 * 40, 5},
          {29, 5, 25},
          {29399, 5 + 22 * 40, 5 + 1013 * 20},
          {29400, 5, 5 + 1014 * 20},
          {29999, 5, 5 + 1613 * 20}}},
    };
    for (const plan_case& c : cases) {
        SCOPED_TRACE(c.what);
        icon_layout plan = plan_layout(c.sizes, c.usable_width, margin, margin);
        EXPECT_EQ(plan.grid, c.grid);
        EXPECT_EQ(plan.cell_width, c.cell_width);
        EXPECT_EQ(plan.cell_height, c.cell_height);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        EXPECT_EQ(plan.placed, c.placed);
        for (const place& p : c.places) {
            ASSERT_LT(p.index, plan.x.size());
            EXPECT_EQ(plan.x[p.index], p.x) << "x of icon " << p.index;
            EXPECT_EQ(plan.y[p.index], p.y) << "y of icon " << p.index;
        }
        expect_sound(c, plan);
    }
}

TEST(IconLayoutPlan, AreaFitsTheViewWithTheBarsItNeeds) {
    // A view of 610 across with bars 20 thick (spacing included) and a highlight of 2 round
    // the clip window once a bar shows.
    auto view = [](int height) { return view_space{610, height, 2, 20, 20}; };
    const struct {
        const char* what;
        std::vector<icon_size> sizes;
        view_space view;
        int plan_width; // the columns the plan chose, margins included
        int width, height;
    } cases[] = {
        {"icons that fit fill the view, no bar", icons(10, 100), view(400), 610, 610, 400},
        // Two rows of 20 do not fit 40: the vertical bar leaves 586, five columns.
        {"taller than the view: columns for the width beside the bar", icons(10, 100), view(40),
         510, 610 - 4 - 20, 50},
        {"wider than the view: the horizontal bar alone", icons(1, 1000), view(400), 1010, 1010,
         400 - 4 - 20},
        {"the horizontal bar leaves too little height: both bars", icons(1, 1000), view(40), 1010,
         1010, 30},
        {"an icon wider than the coordinates allow: the area stops at the limit", icons(1, 40000),
         view(400), 40010, coordinate_limit, 400 - 4 - 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fitted_layout fit = fit_to_view(c.sizes, c.view, margin, margin);
        EXPECT_EQ(fit.plan.width, c.plan_width);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
    }
}

} // namespace
