// Where the icons of one drawing go, from their sizes alone: the cell, the columns, the
// program's own places where the toolkit's grid will not do, and the icon area's size for
// the space the window offers. Plain arithmetic, no widget.
#pragma once

#include <cstddef>
#include <vector>

// Window coordinates are 16-bit: no icon may end past this, across or down.
constexpr int coordinate_limit = 32767;

struct icon_size {
    int width = 0, height = 0;
};

// How the icons of one drawing are placed. A grid of equal cells, the largest icon's size,
// is the toolkit's own layout: the program only chooses the cell and enough columns that
// the rows end under the coordinate limit. When a few names are much wider than the rest,
// the cell is that of the rest and each wider icon takes as many cells as it needs on its
// row (or a row of its own), at positions of the program's own; and where even that would
// pass the limit, the icons go in rows packed icon by icon.
struct icon_layout {
    bool grid = true;
    int cell_width = 1, cell_height = 1;
    int width = 0, height = 0; // what the icons need, margins included
    std::vector<int> x, y;     // the program's own placing only
    size_t placed = 0;         // icons that have a place (all, but for the limit)
};

// Packs the icons into rows of `row_width` pixels, left to right, each icon taking its width
// rounded up to whole cells of `cell` pixels (1: its own width); an icon wider than a row
// stands on a row of its own. Fills `x` and `row` when given. Returns the number of rows.
int pack_rows(const std::vector<icon_size>& sizes, int cell, int row_width,
              std::vector<int>* x = nullptr, std::vector<int>* row = nullptr);

// How many of the widest icons may take more than one cell: at most one in fifty, and one
// in a directory of fewer than fifty (but never the only icon).
size_t few_of(size_t n);

// The layout of `sizes`, in reading order, for `usable_width`: the width the window offers
// for the icons, margins included.
icon_layout plan_layout(const std::vector<icon_size>& sizes, int usable_width, int margin_width,
                        int margin_height);

// The space the scrolled window offers its work area: the clip window's size with no scroll
// bar shown. A bar shown takes its thickness and the spacing; the scrolled window then also
// insets the clip window all round by the bars' highlight, so that its frame lines up with
// the bars.
struct view_space {
    int width = 0, height = 0; // no bar shown
    int highlight = 0;         // the bars' highlight thickness
    int bar_width = 0;         // the vertical bar's width and the spacing
    int bar_height = 0;        // the horizontal bar's height and the spacing

    int width_with(bool vertical, bool horizontal) const {
        return width - (vertical || horizontal ? 2 * highlight : 0) - (vertical ? bar_width : 0);
    }
    int height_with(bool vertical, bool horizontal) const {
        return height - (vertical || horizontal ? 2 * highlight : 0) -
               (horizontal ? bar_height : 0);
    }
};

// A layout for the space the window offers, and the icon area's size for it: what the
// icons need, and at least the view, so that no scroll bar shows where the icons fit.
struct fitted_layout {
    icon_layout plan;
    int width = 0, height = 0;
};

// Plans the icons for the space the window offers: its whole width, or less the vertical
// scroll bar when the icons need more height than the view has.
fitted_layout fit_to_view(const std::vector<icon_size>& sizes, const view_space& view,
                          int margin_width, int margin_height);
