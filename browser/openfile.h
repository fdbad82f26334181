#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <string>

// Client value of fm_openitem that takes the path from the path field.
constexpr intptr_t open_from_path_field = 10;

// Opens an item: the path field's text (client value 10) or the selected icon (any other).
// A directory is entered, an executable item started in the background; refusals warn.
void fm_openitem(Widget w, XtPointer client, XtPointer call);

// The checks and the action of opening `path`, shared by both sources.
void open_path(const std::string& path);
