// The rules of the file commands that need no window: the checks of a copy or move, the
// tools' argument vectors, the pinning of an item to delete, the texts they show.
#pragma once

#include "support/fdholder.h"

#include <string>
#include <sys/types.h>
#include <vector>

struct tool_result;

// The `operation` of a copy and move.
constexpr int cm_copy = 1;
constexpr int cm_move = 0;

// The detail of a failed tool's warning: "cp ended with status 1:\n" and the tool's first
// line.
std::string tool_failure_text(const std::string& command, const tool_result& result);

// An item held by descriptors, so that what a path named once stays what is acted on:
// the directory that held it (opened as the path reached it then) and the item itself,
// not followed if it is a link. Held open, the item's inode cannot be reused for another
// file, and renaming or replacing the directories on the way changes neither descriptor.
struct pinned_item {
    FdHolder parent;  // O_PATH | O_DIRECTORY
    FdHolder item;    // O_PATH | O_NOFOLLOW, opened in `parent`
    std::string name; // the item's name in `parent`
};
// Pins the item `path` names. False when there is no such item or the path has no last
// name (it is "/"); `pin` is then left empty.
bool pin_item(const std::string& path, pinned_item& pin);
// Whether `pin.name` in the held directory still names the held item itself (the same
// device, inode and kind), not something put there under that name since.
bool still_pinned(const pinned_item& pin);
// The removal of a pinned item: rm with its bare name after "--", run in the held
// directory (see run_file_tool), staying on the item's own file system, so a tree mounted
// below the item from another one is left alone.
std::vector<std::string> remove_pinned_argv(const pinned_item& pin);
// The mount points at or below a pinned directory (none for anything else): a bind mount
// of the item's own file system too, which rm's option cannot tell from its own tree.
std::vector<std::string> mounts_within_pinned(const pinned_item& pin);

// The tool and arguments of a checked copy (cm_copy) or move (cm_move): "cp -n --" for a
// file or a directory, "cp -R -n --" for anything else (a fifo, a device, a socket), which
// then is recreated instead of read; "mv -n --" for a move. -n (no clobber): an item that
// appeared at the destination after the checks is not replaced either.
std::vector<std::string> copy_move_argv(const std::string& source, const std::string& dest,
                                        int operation);

// The first entry of the colon-separated directory list `search_path` (an empty entry
// is the working directory) that holds an item called `name`, as directory "/" name;
// empty when none does or `search_path` is null.
std::string find_in_path(const std::string& name, const char* search_path);

// The delete question's message for `path`.
std::string delete_question_text(const std::string& path, bool is_directory);

// The checks of a copy (cm_copy) or move (cm_move) between two full paths, in their order:
// 0 when the tool may run, else the warning code (8, 9 or 11).
int copy_move_refusal(const std::string& source, const std::string& dest, int operation);

// What a file tool writing into `dest` on behalf of `source` would open there: `dest` itself,
// or, when `dest` is a directory, the item under the source's last name in it. When that
// item is a fifo, a device or a socket (links followed, as cp follows them), its path and
// what it is ("a fifo", "a character device", ...); an empty path otherwise. cp would wait
// on a fifo for ever and write into a device; mv would put a file in the device's place.
struct special_item {
    std::string path;
    const char* kind = nullptr;
};
special_item special_destination(const std::string& source, const std::string& dest);
// The same for an item already at hand: "a fifo", "a socket" ..., or null for a regular
// file, a directory, a link or nothing.
const char* special_kind(mode_t mode);

// The item a copy or move of `source` to `dest` would replace: `dest` itself when it exists
// (a link counts, dangling or not), or, when `dest` is a directory, the item of the
// source's last name in it; empty when there is none.
std::string existing_destination(const std::string& source, const std::string& dest);
