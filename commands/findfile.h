// Find, its results windows, and copying a dropped path into the current directory.
#pragma once

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

void FindFileDialog();
void find_b1_CB(Widget w, XtPointer client, XtPointer call);
void find_b2_CB(Widget w, XtPointer client, XtPointer call);
void find_CB(Widget w, XtPointer client, XtPointer call);
void f_cancelCB(Widget w, XtPointer client, XtPointer call);
void FindMenuCallback(Widget w, XtPointer client, XtPointer call);

// destinationCallback of fm_container, and its transfer procedure.
void FindFileTransfer(Widget w, XtPointer client, XtPointer call);
void FinishTransfer(Widget w, XtPointer client, XtPointer call);

// The start directory as find must see it: a text that find would read as part of its
// expression (one beginning with "-", or exactly "!", "(", ")" or ",") gets "./" in front,
// so it is searched as a directory; any other text, the empty one included, is kept as is.
std::string find_start_argument(const std::string& start_dir);

// argv of the search: find, the start directory (as above), -name and the pattern.
std::vector<std::string> find_argv(const std::string& start_dir, const std::string& pattern);

// Runs the search and collects every line find prints, without its line end, in find's
// order. False when find could not be started: no child or pipe could be made, or the
// child could not execute find (exit status 127); `paths` then holds what was read.
bool run_find(const std::string& start_dir, const std::string& pattern,
              std::vector<std::string>& paths);
