// Another client may destroy a window of ours at any time (a window manager's kill, a
// tool that closes windows). The toolkit then still holds the window's widgets and goes on
// asking the X server about the window, which answers with errors; by Xlib's default any
// error ends the program. These keep it running: the dialog whose window went is closed
// as its own Close would, and the errors about the vanished window are told, not fatal.
#pragma once

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

// Whether an X protocol error is about a window or drawable that no longer exists
// (BadWindow, BadDrawable): what a window destroyed by another client leads to.
bool vanished_window_error(const XErrorEvent& error);

// The program's X error handler: a vanished-window error is written on standard error and
// the program goes on; every other error goes to the handler that was installed before
// (Xlib's own, which reports it and ends the program).
int tolerant_x_error(Display* display, XErrorEvent* error);

// Installs tolerant_x_error, keeping the handler it replaces for the other errors.
void install_x_error_handler();

// From here on a dialog's shell (on top_level, or over another dialog) whose window another
// client destroyed is destroyed as a widget too, so its dialog ends (its grab, if it held one, with
// it); the main window's going ends the program, as a close through the window manager does.
void follow_destroyed_windows(Display* display);
