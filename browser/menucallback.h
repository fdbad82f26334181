// The one dispatcher behind every item of the main window's menus.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

// client: the item's menu code.
void MenuCallback(Widget w, XtPointer client, XtPointer call);

// The selected icon's name in fm_container, or false when no icon is selected.
bool selected_icon_name(std::string& name);
