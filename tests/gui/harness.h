// In-process GUI tests: every test binary runs the program's own start-up once per process
// (each test case is a process of its own) on the display given by $DISPLAY, with HOME set
// to a fresh fixture directory. Helpers find widgets by name and read their resources.
#pragma once

// gtest first: Xlib defines macros (None, Bool, ...) that break its headers.
#include <gtest/gtest.h>

#include "browser/main.h"

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

// The HOME of this test process: a temporary directory holding "alpha" and "beta"
// (directories), "zeta.txt" (a file), "run.sh" (an executable script) and "link" (a link
// to "alpha"). Removed when the process ends.
const std::string& fixture_home();

// Lets the toolkit handle everything pending, the X server's answers included.
void pump();

// The widget at `path` below `root` (XtNameToWidget), or null.
Widget named(Widget root, const std::string& path);
// The pop-up shells of top_level that are alive, optionally only those of one name.
std::vector<Widget> popups(const std::string& name = "");
// The children of `w` that are alive (not being destroyed), in creation order.
std::vector<Widget> live_children(Widget w);

std::string shell_title(Widget shell);
std::string label_text(Widget w);       // labelString of a label or button
std::string message_text(Widget box);   // messageString of a message box
std::string text_value(Widget w);       // value of a text or text field
std::string field_text();               // value of fm_textfield
std::string main_title();               // title of top_level

// Names of the icons in fm_container, in creation order.
std::vector<std::string> icon_names();
Widget icon_named(const std::string& name);
Pixmap icon_pixmap(Widget icon);
// Selects the icon (or clears the selection with "") and runs the selection callback.
void select_icon(const std::string& name);
// Loads `path` and draws it, as opening a directory does.
void show_dir(const std::string& path);
// Finds the menu item by its widget name and activates it as a click would.
void activate_menu_item(const std::string& item_name);
// Sends the shell's window a WM_DELETE_WINDOW message, as a window manager would.
void close_by_window_manager(Widget shell);
