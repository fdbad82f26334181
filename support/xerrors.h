// Another client may destroy a window of ours at any time (a window manager's kill, a
// tool that closes windows). The toolkit then still holds the window's widgets and goes on
// asking the X server about the window, which answers with errors; by Xlib's default any
// error ends the program. These keep it running: the dialog whose window went is closed
// as its own Close would, and the errors about the vanished window are told, not fatal.
// The main window cannot lose a part and go on: the program then ends, saying why.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

// Whether an X protocol error is about a window or drawable that no longer exists
// (BadWindow, BadDrawable): what a window destroyed by another client leads to.
bool vanished_window_error(const XErrorEvent& error);

// Whether an error is one that a vanished window leaves behind, once one has vanished
// (`windows_vanished`): a graphics context or pixmap made on that window was never made,
// since the X server refused it (BadDrawable), yet the toolkit keeps its id and later uses
// or frees it (BadGC in X_FreeGC, BadPixmap).
bool left_by_vanished_window(const XErrorEvent& error, bool windows_vanished);

// The program's X error handler: a vanished-window error, and after one the errors it
// leaves behind, are written on standard error and the program goes on; every other error
// goes to the handler that was installed before (Xlib's own, which reports it and ends the
// program).
int tolerant_x_error(Display* display, XErrorEvent* error);

// Installs tolerant_x_error, keeping the handler it replaces for the other errors.
void install_x_error_handler();

// From here on a dialog's shell (on top_level, or over another dialog) whose window another
// client destroyed is destroyed as a widget too, so its dialog ends (its grab, if it held one, with
// it); the main window's going ends the program, as a close through the window manager does.
void follow_destroyed_windows(Display* display);

// Has every window of the realised main window (the shell's and its widgets', dialogs and
// menus aside) report its destruction, so that follow_destroyed_windows ends the program, with
// a message and status 0, when another client destroys any of them.
void watch_main_window(Widget shell);
