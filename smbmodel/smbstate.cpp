/*
 * Keeps one snapshot of the configuration file (device, inode, size, modification time and text)
 * in last_seen; smb_current_state takes a fresh one and smb_same_state compares two, so a caller
 * can see a change since the last smb_note_state or smb_note_read_state.
 */
#include "smbmodel/smbstate.h"

#include "support/fdio.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

smb_file_state last_seen;

} // namespace

bool smb_same_state(const smb_file_state& a, const smb_file_state& b) {
    if (a.exists != b.exists) return false;
    if (!a.exists) return true;
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec &&
           a.text == b.text;
}

bool smb_current_state(const std::string& path, smb_file_state& out) {
    out = smb_file_state();
    out.path = path;
    struct stat st;
    FdHolder fd = open_regular_file(path, st);
    // A missing file is a known state, so it returns true with exists false; any other failure to
    // open returns false.
    if (!fd) return errno == ENOENT;
    out.exists = true;
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.size = st.st_size;
    out.mtime = st.st_mtim;
    return read_rest(fd.get(), out.text);
}

const smb_file_state& smb_last_seen_state() {
    return last_seen;
}

void smb_note_state(const smb_file_state& state) {
    last_seen = state;
}

void smb_note_read_state(const std::string& path) {
    if (!smb_current_state(path, last_seen)) last_seen.path = path;
}
