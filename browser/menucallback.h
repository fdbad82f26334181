// The one dispatcher behind every item of the main window's menus, and the table of menu
// codes that the Find results window's File menu shares.
#pragma once

#include <X11/Intrinsic.h>

// client: the item's menu code.
void MenuCallback(Widget w, XtPointer client, XtPointer call);

// Runs the command of menu code `code` on `path`, the selected item's path, or without one
// when `path` is null (Run then prompts, Delete does nothing, Info describes current_wd).
// A code without a command does nothing.
void run_menu_command(int code, const char* path);

// File/Exit, and the window manager's close of the main window: ends the program with status
// 0 at once, or, while a Samba restart runs, once its start is over.
void fm_exit();
// The main window's WM_DELETE_WINDOW callback: fm_exit.
void fm_close_CB(Widget w, XtPointer client, XtPointer call);
