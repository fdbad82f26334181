// Start-up and the main window's widgets, shared by the whole program.
#pragma once

#include "support/toolkit.h"

#include <X11/Intrinsic.h>
#include <cstddef>
#include <sys/types.h>

extern Widget fm_scroll1;    // the scrolled window around the icon area
extern Widget fm_textfield;  // the path field
extern Widget fm_container;  // the icon area
extern const char* home_dir; // HOME as the environment holds it; null when unset
extern uid_t local_uid;
extern gid_t local_gid;
extern String fallback_resources[];

// Fits the icon area to the space the scrolled window offers, whenever that changes.
void ContainerResizeCB(Widget w, XtPointer client, XtPointer call);

// The toolkit copies its home directory into a buffer of this many bytes when it looks
// for icon files (every message box does), so a longer one would overflow it.
constexpr size_t toolkit_home_limit = 1024;
// With a HOME that long, hands the toolkit the user's home from the password database (or
// "/") instead: it reads its home directory once and keeps it. HOME itself is put back, so
// the program and every program it starts still see it as it was.
void settle_toolkit_home();

// Everything main() does before the event loop: reads HOME and the real ids, starts the
// toolkit, builds the main window, lists and draws the home directory, loads the share
// configuration and realises the window. Tests call it to run the program's own start-up.
void fm_startup(int& argc, char** argv);
