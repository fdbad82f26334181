// The busy cursor: while the program waits for a child process or works for longer than a
// moment, the main window and every dialog show the toolkit's watch, and their own cursor
// comes back when the wait is over.
//
// Around a wait inside one callback:
//     { busy_cursor busy; run_and_wait(...); }
// Across callbacks (a child started now and reaped by a later callback), in pairs:
//     busy_begin();   ... and later, whatever way the wait ends:   busy_end();
//
// The calls nest: the watch goes up at the first begin and down at the last end. A window
// that opens while the watch is up gets it at the next begin, not before.
#pragma once

// Puts the watch on top_level and every dialog shell below it that has a window, sends it to
// the X server at once and redraws what is waiting to be redrawn, so the screen is whole
// while the program does not read its events. Does nothing before the toolkit has started.
void busy_begin();

// Ends the wait of the matching busy_begin; the last one puts every window's own cursor
// back. An end without a begin does nothing.
void busy_end();

// Whether a wait is under way (a busy_begin not yet ended).
bool busy_now();

// busy_begin for the life of the holder.
class busy_cursor {
  public:
    busy_cursor() { busy_begin(); }
    ~busy_cursor() { busy_end(); }
    busy_cursor(const busy_cursor&) = delete;
    busy_cursor& operator=(const busy_cursor&) = delete;
};
