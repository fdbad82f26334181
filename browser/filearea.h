// The icon area: one small icon per directory entry, directories first.
#pragma once

#include <X11/Intrinsic.h>

#include <vector>

extern Pixmap dir_xpm, sdir_xpm, file_xpm, lfile_xpm;
extern std::vector<Widget> file_icons; // slot i: the icon of entry i, or null
extern int old_fp;                     // slots of the last drawing

// Rebuilds the icons of fm_container from the directory list.
void DrawFileArea();
// The icons of the last drawing in the order the icon area shows them (reading order); the
// first icons_placed() of them have a place, those after (past the coordinate limit) are
// not drawn.
const std::vector<Widget>& drawn_icons();
size_t icons_placed();
// Lays the icons of the last drawing out again for the space the window now offers.
void fit_icon_area();
