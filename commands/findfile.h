// Find, its results windows, and copying a dropped path into the current directory.
#pragma once

#include "support/childproc.h"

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

// The convertCallback of a results list (client value: its window): besides the list's own
// text targets it offers the target below, whose value is the dragged item's real path,
// byte for byte, so a drop copies exactly that item whatever its name holds.
void results_convert_CB(Widget w, XtPointer client, XtPointer call);
// Notes which item of a results list a button press lands on: the item a drag takes.
void results_press_EH(Widget w, XtPointer client, XEvent* event, Boolean* go_on);
constexpr const char* dragged_path_target = "_QUORVEL_FILE_PATH";

// The start directory as find must see it: a text that find would read as part of its
// expression (one beginning with "-", or exactly "!", "(", ")" or ",") gets "./" in front,
// so it is searched as a directory; any other text, the empty one included, is kept as is.
std::string find_start_argument(const std::string& start_dir);

// argv of the search: find, the start directory (as above), -name, the pattern and
// -print0 (each match ended by a NUL byte, which no path holds).
std::vector<std::string> find_argv(const std::string& start_dir, const std::string& pattern);

// Runs the search and collects every path find prints, exactly, in find's order. False when find
// could not be started: no child or pipe could be made, or the child could not execute find (exit
// status 127); `paths` then holds what was read. With `how`, find's status and the first line
// it wrote on standard error (which still reaches ours whole) are kept there.
bool run_find(const std::string& start_dir, const std::string& pattern,
              std::vector<std::string>& paths, tool_result* how = nullptr);

// A path as find printed it, as every command takes it: a relative one joined to `wd`, the
// directory find ran in, so it names the same item whatever directory is shown when it is
// used; a full path unchanged.
std::string found_path(const std::string& printed, const std::string& wd);

// What a search that found nothing tells: warning 10 with find's failure (its status and
// first error line: a start directory missing or unreadable), or, when find ended well,
// warning 6 saying that nothing matched. `code` and `detail` of that warning.
struct no_match_warning {
    int code;
    std::string detail;
};
no_match_warning no_match_text(const std::string& start_dir, const std::string& pattern,
                               const tool_result& how);
