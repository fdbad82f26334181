#include "browser/iconlayout.h"

#include <algorithm>

int pack_rows(const std::vector<icon_size>& sizes, int cell, int row_width, std::vector<int>* x,
              std::vector<int>* row) {
    int rows = 0, at = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        int span = std::max(1, (sizes[i].width + cell - 1) / cell) * cell;
        if (rows == 0 || (at > 0 && at + span > row_width)) {
            ++rows;
            at = 0;
        }
        if (x) (*x)[i] = at;
        if (row) (*row)[i] = rows - 1;
        at += span;
    }
    return rows;
}

size_t few_of(size_t n) {
    return n < 2 ? 0 : std::max<size_t>(1, n / 50);
}

namespace {

// Places the icons in rows of `cell`-wide cells, as few cells to a row as the window's
// `row_width` holds, or more where that many rows would pass the coordinate limit: the
// fewest whose rows still fit down (fewer rows as the rows widen, so a binary search finds
// it). False when even rows as wide as the limit allows are too many, unless `always`.
bool place_in_rows(icon_layout& plan, const std::vector<icon_size>& sizes, int cell, int row_width,
                   int room_across, int max_rows, int margin_width, int margin_height,
                   bool always) {
    int most = std::max(1, room_across / cell);
    int low = std::clamp(row_width / cell, 1, most), high = most;
    if (pack_rows(sizes, cell, high * cell) > max_rows && !always) return false;
    while (low < high) {
        int mid = low + (high - low) / 2;
        if (pack_rows(sizes, cell, mid * cell) > max_rows)
            low = mid + 1;
        else
            high = mid;
    }
    row_width = low * cell;
    plan.grid = false;
    std::vector<int> x(sizes.size()), row(sizes.size());
    int rows = pack_rows(sizes, cell, row_width, &x, &row);
    plan.x.assign(sizes.size(), 0);
    plan.y.assign(sizes.size(), 0);
    plan.placed = sizes.size();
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
    plan.width = right + 2 * margin_width;
    plan.height = rows * plan.cell_height + 2 * margin_height;
    return true;
}

} // namespace

icon_layout plan_layout(const std::vector<icon_size>& sizes, int usable_width, int margin_width,
                        int margin_height) {
    icon_layout plan;
    std::vector<int> widths;
    widths.reserve(sizes.size());
    for (const icon_size& e : sizes) {
        plan.cell_width = std::max(plan.cell_width, e.width);
        plan.cell_height = std::max(plan.cell_height, e.height);
        widths.push_back(e.width);
    }
    const int n = static_cast<int>(sizes.size());
    const int room_across = std::max(1, coordinate_limit - 2 * margin_width);
    const int room_down = std::max(1, coordinate_limit - 2 * margin_height);
    const int max_rows = std::max(1, room_down / plan.cell_height);
    const int row_width = std::max(1, usable_width - 2 * margin_width);
    plan.placed = sizes.size();

    // The cell of all but the few widest icons: when it gives the window more than one
    // column more than the widest icon's cell would, the few take several cells each.
    int common_cell = plan.cell_width;
    if (size_t few = few_of(sizes.size()); few > 0) {
        std::nth_element(widths.begin(), widths.end() - 1 - static_cast<long>(few), widths.end());
        common_cell = std::max(1, *(widths.end() - 1 - static_cast<long>(few)));
    }
    const int fitting_columns = std::max(1, row_width / plan.cell_width);
    if (fitting_columns + 1 >= row_width / common_cell) {
        const int needed_columns = (n + max_rows - 1) / max_rows;
        const int columns = std::max(fitting_columns, needed_columns);
        if (columns * plan.cell_width <= room_across) {
            const int rows = n == 0 ? 0 : (n + columns - 1) / columns;
            plan.width = columns * plan.cell_width + 2 * margin_width;
            plan.height = rows * plan.cell_height + 2 * margin_height;
            return plan;
        }
    } else if (place_in_rows(plan, sizes, common_cell, row_width, room_across, max_rows,
                             margin_width, margin_height, false)) {
        plan.cell_width = common_cell;
        return plan;
    }
    // Rows packed icon by icon, the fallback for names too long for any grid of cells.
    place_in_rows(plan, sizes, 1, row_width, room_across, max_rows, margin_width, margin_height,
                  true);
    return plan;
}

fitted_layout fit_to_view(const std::vector<icon_size>& sizes, const view_space& view,
                          int margin_width, int margin_height) {
    fitted_layout fit;
    fit.plan = plan_layout(sizes, view.width, margin_width, margin_height);
    if (fit.plan.width <= view.width && fit.plan.height <= view.height) {
        fit.width = view.width;
        fit.height = view.height;
        return fit;
    }
    // A bar is needed where the icons pass the view; a horizontal one (a name wider than
    // the window) leaves less height, so it may bring the vertical one.
    bool vertical = fit.plan.height > view.height_with(false, fit.plan.width > view.width);
    if (vertical) {
        fit.plan = plan_layout(sizes, view.width_with(true, false), margin_width, margin_height);
    }
    bool horizontal = fit.plan.width > view.width_with(vertical, false);
    if (horizontal && (vertical || fit.plan.height > view.height_with(false, true))) {
        vertical = true;
        fit.plan = plan_layout(sizes, view.width_with(true, true), margin_width, margin_height);
    }
    fit.width =
        std::min(std::max(fit.plan.width, view.width_with(vertical, horizontal)), coordinate_limit);
    fit.height = std::min(std::max(fit.plan.height, view.height_with(vertical, horizontal)),
                          coordinate_limit);
    return fit;
}
