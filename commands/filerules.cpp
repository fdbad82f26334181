#include "commands/filerules.h"

#include "browser/permission.h"
#include "messages/warning_codes.h"
#include "support/childproc.h"
#include "support/mounts.h"
#include "support/paths.h"
#include "support/visible.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string tool_failure_text(const std::string& command, const tool_result& result) {
    std::string text = command + " " + describe_failure(result.status);
    // The tool names the items it failed on as they are, whatever bytes they hold.
    if (!result.first_error_line.empty()) text += ":\n" + visible_path(result.first_error_line);
    return text;
}

bool pin_item(const std::string& path, pinned_item& pin) {
    pin = {};
    std::string name = last_name(path);
    if (name.empty()) return false;
    // The directory is taken as the path reaches it now, links on the way included: that is
    // the directory the user looked into. What matters is that it is held from here on.
    FdHolder parent(open(lexical_parent(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent) return false;
    FdHolder item(openat(parent.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!item) return false;
    pin.parent = std::move(parent);
    pin.item = std::move(item);
    pin.name = name;
    return true;
}

bool still_pinned(const pinned_item& pin) {
    if (!pin.parent || !pin.item) return false;
    struct stat held, now;
    if (fstat(pin.item.get(), &held) != 0) return false;
    if (fstatat(pin.parent.get(), pin.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return held.st_dev == now.st_dev && held.st_ino == now.st_ino &&
           (held.st_mode & S_IFMT) == (now.st_mode & S_IFMT);
}

std::vector<std::string> remove_pinned_argv(const pinned_item& pin) {
    return {"rm", "-r", "-f", "--one-file-system", "--", pin.name};
}

std::vector<std::string> mounts_within_pinned(const pinned_item& pin) {
    struct stat st;
    if (!pin.item || fstat(pin.item.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // Where the held directory is now, as the kernel names it in the mount table.
    std::string link = "/proc/self/fd/" + std::to_string(pin.item.get());
    std::string where(4096, '\0');
    for (;;) {
        ssize_t n = readlink(link.c_str(), where.data(), where.size());
        if (n < 0) return {};
        if (static_cast<size_t>(n) < where.size()) {
            where.resize(static_cast<size_t>(n));
            break;
        }
        where.resize(where.size() * 2);
    }
    return mount_points_within(where);
}

std::vector<std::string> copy_move_argv(const std::string& source, const std::string& dest,
                                        int operation) {
    // -n everywhere: the destination was checked to be free, and should an item appear
    // there before the tool gets to it, it is still not replaced.
    if (operation != cm_copy) return {"mv", "-n", "--", source, dest};
    // Read as a file, a fifo would block cp for ever and a device would be read without end:
    // anything that is neither a file nor a directory is recreated as itself instead.
    struct stat st;
    if (stat(source.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return {"cp", "-R", "-n", "--", source, dest};
    return {"cp", "-n", "--", source, dest};
}

std::string find_in_path(const std::string& name, const char* search_path) {
    if (!search_path || name.empty()) return {};
    std::string list = search_path;
    size_t start = 0;
    while (true) {
        size_t end = list.find(':', start);
        std::string dir =
            list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate =
            dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0) return candidate;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}

std::string delete_question_text(const std::string& path, bool is_directory) {
    if (is_directory) return "Really delete directory " + path + "\nand all its subdirectories?";
    return "Really delete " + path + "?";
}

int copy_move_refusal(const std::string& source, const std::string& dest, int operation) {
    struct stat src_st;
    if (stat(source.c_str(), &src_st) != 0 || !IsReadable(src_st)) return warn_source_unreadable;

    struct stat dst_st;
    if (stat(dest.c_str(), &dst_st) == 0) {
        if (!IsWritable(dst_st)) return warn_destination_unwritable;
    } else if (errno != ENOENT) {
        return warn_destination_unwritable; // on the way to it lies an unsearchable directory or a
                                            // non-directory
    } else if (your_uid != 0) {
        // A new name: what must be writable is the directory that would receive it.
        struct stat parent_st;
        if (stat(lexical_parent(dest).c_str(), &parent_st) != 0 || !IsWritable(parent_st))
            return warn_destination_unwritable;
    }

    if (operation == cm_move && !IsWritable(src_st)) return warn_source_unremovable;
    return 0;
}

const char* special_kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a fifo";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return nullptr;
}

special_item special_destination(const std::string& source, const std::string& dest) {
    struct stat st;
    if (stat(dest.c_str(), &st) != 0) return {};
    std::string target = dest;
    if (S_ISDIR(st.st_mode)) {
        target = dest + "/" + last_name(source);
        if (stat(target.c_str(), &st) != 0) return {};
    }
    const char* kind = special_kind(st.st_mode);
    if (!kind) return {};
    return {target, kind};
}

std::string existing_destination(const std::string& source, const std::string& dest) {
    struct stat st;
    if (lstat(dest.c_str(), &st) != 0) return {};
    // Into a directory (or a link to one, which the tools follow) the item goes under the
    // source's name.
    if (stat(dest.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string target = dest + "/" + last_name(source);
        return lstat(target.c_str(), &st) == 0 ? target : std::string();
    }
    return dest;
}
