/*
 * Records the real ids once at start-up and tests a file's mode bits against them, giving 1 or 0.
 */
#include "browser/permission.h"

#include <unistd.h>

uid_t your_uid = 0;
gid_t your_gid = 0;

void GetUserInfo() {
    your_uid = getuid();
    your_gid = getgid();
}

namespace {

// owner, group and other are the bits of one access kind (e.g. 0400, 040, 04).
int granted(const struct stat& st, mode_t owner, mode_t group, mode_t other) {
    if (your_uid == 0) return 1;
    // An owner or group test that fails falls through to the next, so the other bits can still
    // grant, for example, to an owner whose own bits are off.
    if (st.st_uid == your_uid && (st.st_mode & owner)) return 1;
    if (st.st_gid == your_gid && (st.st_mode & group)) return 1;
    return (st.st_mode & other) ? 1 : 0;
}

} // namespace

int IsReadable(struct stat st) {
    return granted(st, S_IRUSR, S_IRGRP, S_IROTH);
}

int IsWritable(struct stat st) {
    return granted(st, S_IWUSR, S_IWGRP, S_IWOTH);
}

int IsExecutable(struct stat st) {
    if (!IsReadable(st)) return 0;
    return granted(st, S_IXUSR, S_IXGRP, S_IXOTH);
}
