#include "support/safefile.h"

#include "support/fdholder.h"
#include "support/fdio.h"
#include "support/paths.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While the file is written, a write past the file size limit fails with EFBIG instead of
// ending the program by SIGXFSZ, so the old file stands.
class ignore_file_size_signal {
  public:
    ignore_file_size_signal() {
        struct sigaction ign = {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGXFSZ, &ign, &old_);
    }
    ~ignore_file_size_signal() { sigaction(SIGXFSZ, &old_, nullptr); }
    ignore_file_size_signal(const ignore_file_size_signal&) = delete;
    ignore_file_size_signal& operator=(const ignore_file_size_signal&) = delete;

  private:
    struct sigaction old_ = {};
};

void sync_dir(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

struct file_owner {
    mode_t mode = 0644;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A new file beside `path`, with the given mode and owner, holding `data` on disk.
// Its name is left in `temp`; on failure the file is gone again.
bool write_temp_beside(const std::string& path, const file_owner& owner, std::string_view data,
                       std::string& temp) {
    std::string name = lexical_parent(path) + "/." + last_name(path) + ".XXXXXX";
    // A bare descriptor, closed on the one way out: what close() reports counts, since a
    // delayed write error shows up there.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && fchmod(fd, owner.mode) == 0;
    if (ok && (st.st_uid != owner.uid || st.st_gid != owner.gid))
        ok = fchown(fd, owner.uid, owner.gid) == 0;
    ok = ok && write_all(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        int saved = errno;
        unlink(name.c_str());
        errno = saved;
        return false;
    }
    temp = name;
    return true;
}

bool read_whole(const std::string& path, std::string& out) {
    FdHolder fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd && read_rest(fd.get(), out);
}

// A second name beside `backup` for the old contents of `old`: a hard link where the system
// allows it, else a copy. Its name is left in `temp`; the backup itself is not touched yet.
bool prepare_backup(const std::string& old, const file_owner& owner, bool copy,
                    const std::string& backup, std::string& temp) {
    if (!copy) {
        for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
            std::string name = lexical_parent(backup) + "/." + last_name(backup) + "." +
                               std::to_string(getpid()) + "." + std::to_string(attempt);
            if (link(old.c_str(), name.c_str()) == 0) {
                temp = name;
            } else if (errno != EEXIST) {
                if (errno != EXDEV && errno != EPERM && errno != EMLINK) return false;
                copy = true;
                break;
            }
        }
        if (temp.empty() && !copy) {
            errno = EEXIST;
            return false;
        }
    }
    if (copy) {
        std::string data;
        if (!read_whole(old, data) || !write_temp_beside(backup, owner, data, temp)) return false;
    }
    return true;
}

void unlink_keeping_errno(const std::string& path) {
    if (path.empty()) return;
    int saved = errno;
    unlink(path.c_str());
    errno = saved;
}

} // namespace

bool final_target(const std::string& path, std::string& out) {
    std::string cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(cur.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            out = cur;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = cur;
            return true;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = readlink(cur.c_str(), link.data(), link.size())) >= 0 &&
               static_cast<size_t>(n) == link.size())
            link.resize(link.size() * 2);
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        cur = (!link.empty() && link[0] == '/') ? link : lexical_parent(cur) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

bool replace_file_keeping_backup(const std::string& target, const std::string& backup,
                                 std::string_view data, std::string& reason) {
    ignore_file_size_signal no_sigxfsz;
    std::string temp, kept;
    auto fail = [&reason, &temp, &kept](const std::string& what) {
        reason = "cannot " + what + ": " + strerror(errno);
        unlink_keeping_errno(temp);
        unlink_keeping_errno(kept);
        return false;
    };
    const std::string writing = "write " + target, keeping = "keep " + backup;

    // A link in place of the file stays: the file it leads to is replaced.
    std::string real;
    if (!final_target(target, real)) return fail(writing);
    bool linked = real != target;
    struct stat st;
    bool exists = stat(real.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(writing);
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return fail(writing);
    }
    file_owner owner;
    if (exists) {
        owner.mode = st.st_mode & 07777;
        owner.uid = st.st_uid;
        owner.gid = st.st_gid;
    } else if (geteuid() != 0) {
        owner.uid = geteuid(); // only root can give a new file to root
        owner.gid = getegid();
    }

    // The old file is never renamed away, and the earlier backup stays until the new file
    // is in place: the new file and a second name of the old one are made beside them,
    // the new file takes the old one's place in one rename, and only then does the second
    // name replace the backup. A step that fails leaves both files as they were.
    if (!write_temp_beside(real, owner, data, temp)) return fail(writing);
    if (exists && !prepare_backup(real, owner, linked, backup, kept)) return fail(keeping);
    if (rename(temp.c_str(), real.c_str()) != 0) return fail(writing);
    temp.clear();
    sync_dir(lexical_parent(real));
    if (exists && rename(kept.c_str(), backup.c_str()) != 0) {
        // The old contents go back where they were, so nothing has changed after all.
        int saved = errno;
        if (rename(kept.c_str(), real.c_str()) == 0) kept.clear();
        errno = saved;
        return fail(keeping);
    }
    if (exists && lexical_parent(backup) != lexical_parent(real)) sync_dir(lexical_parent(backup));
    return true;
}
