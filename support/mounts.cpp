/*
 * Parses the text of /proc/self/mountinfo line by line. The fifth field of each line is taken as a
 * mount point, and the kernel's octal escapes are turned back into characters. Only paths that
 * equal the given directory or lie below it are kept. The one-argument form reads the file whole
 * into a string and hands it to the parser.
 */
#include "support/mounts.h"

#include "support/fdio.h"

#include <fcntl.h>
#include <sstream>

namespace {

// The kernel writes a blank, a tab, a line end and a backslash in a path as three octal
// digits after a backslash.
std::string unescape_octal(const std::string& field) {
    auto octal = [&field](size_t i) {
        return i < field.size() && field[i] >= '0' && field[i] <= '7';
    };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // For example, "\040" gives 0*64 + 4*8 + 0 = 32, a blank; i then skips the three
            // digits.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool within(const std::string& path, const std::string& dir) {
    if (path == dir) return true;
    // Under the root every full path counts. Elsewhere the character after the prefix must be a
    // slash, so /home/ab is not within /home/a.
    if (dir == "/") return !path.empty() && path[0] == '/';
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           path[dir.size()] == '/';
}

} // namespace

std::vector<std::string> mount_points_within(const std::string& dir, const std::string& mountinfo) {
    std::vector<std::string> found;
    std::istringstream lines(mountinfo);
    std::string line;
    while (std::getline(lines, line)) {
        // mount ID, parent ID, major:minor, root, mount point, ...
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        // Lines with fewer than five fields are skipped.
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        std::string path = unescape_octal(point);
        if (within(path, dir)) found.push_back(path);
    }
    return found;
}

std::vector<std::string> mount_points_within(const std::string& dir) {
    FdHolder fd(open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd || !read_rest(fd.get(), text)) return {};
    return mount_points_within(dir, text);
}
