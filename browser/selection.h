// The icon area's selection: what is selected, and the path it stands for.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

// selectionCallback of fm_container: the path field follows the selected icon; a
// double-click on the icon that was selected opens it.
void fm_container_select(Widget w, XtPointer client, XtPointer call);

// The selected icon's name in fm_container, or false when no icon is selected.
bool selected_icon_name(std::string& name);

// The path an item of the current directory stands for when it is shown or opened: "." is
// the current directory itself, ".." its parent (getparent), any other name is joined to
// current_wd (join_path). The menu commands take the plain join instead, "." and ".." included.
std::string item_path(const std::string& name);

// Shows `path` in the path field, in its visible form (visible_path).
void show_in_path_field(const std::string& path);
// The path meant by `text`, taken from the path field: the path shown there when the text
// is still as it was shown, whatever bytes that path holds; otherwise the text itself.
std::string path_field_path(const std::string& text);
