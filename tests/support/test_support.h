// Helpers shared by the C++ tests, unit and GUI alike: nothing here needs a display.
#pragma once

#include "browser/permission.h"

#include <map>
#include <string>
#include <sys/types.h>

// A fresh directory under TMPDIR (or /tmp), removed with everything in it when the
// holder goes, even where modes forbid it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Fills `dir` with the awkward fixture tree (tests/fixtures/make_awkward_tree.sh).
void make_awkward_tree(const std::string& dir);

void write_file(const std::string& path, const std::string& content, mode_t mode = 0644);
// A directory whose path is `length` characters long, made of names of at most 60.
std::string deep_directory(const std::string& base, size_t length);

// A socket node at `path`: bound, then closed (the node stays). False when it could not be.
bool make_socket(const std::string& path);
bool path_exists(const std::string& path);
std::string read_file(const std::string& path);

// Every item below `dir` (links not followed), by its path relative to `dir`, with its
// kind, mode and, for a file, its content or, for a link, its target: compare a snapshot
// before and after a command to see everything the command changed.
std::map<std::string, std::string> tree_snapshot(const std::string& dir);

// The mode bits (07777) of `path`, following links; 010000, which no mode has, when it
// cannot be read.
mode_t mode_of(const std::string& path);

// Whether `path` appears within `seconds`: a started program runs on its own, so give it a
// moment to leave its mark.
bool appears_within(const std::string& path, int seconds);

// Children of this process that have ended but were not reaped.
int zombie_children();

// The program's idea of who the user is (your_uid, your_gid), as another user for the
// life of the holder and put back when it goes.
class AsUser {
  public:
    AsUser(uid_t uid, gid_t gid) : uid_(your_uid), gid_(your_gid) {
        your_uid = uid;
        your_gid = gid;
    }
    ~AsUser() {
        your_uid = uid_;
        your_gid = gid_;
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

  private:
    uid_t uid_;
    gid_t gid_;
};

// The working directory for the life of the holder: relative paths are then tested against a
// directory of the test's own. The old one is held open and returned to by descriptor, so
// the test may remove the directory it went into (a program whose working directory is
// gone) and still find its way back.
class InDirectory {
  public:
    explicit InDirectory(const std::string& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    int old_ = -1;
};

// Standard error (descriptor 2) into a temporary file for the life of the holder: what
// this process writes there through stdio, the iostreams or write(2), and what a child
// started meanwhile writes (it inherits descriptor 2), is kept. A file, not a pipe: a test
// that writes more than a pipe holds must not hang on it.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // What was written so far; the capture goes on.
    std::string so_far() const;
    // Puts standard error back and gives everything written while it was captured.
    std::string text();

  private:
    void restore();
    int file_ = -1;
    int saved_ = -1;
};

// Standard error dropped for the life of the holder: for tools whose chatter there is no
// part of what a test checks.
class QuietStderr {
  public:
    QuietStderr() = default;

  private:
    StderrCapture dropped_;
};

// The process's umask for the life of the holder.
class UmaskGuard {
  public:
    explicit UmaskGuard(mode_t mask);
    ~UmaskGuard();
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

  private:
    mode_t old_;
};

// An environment variable set for the life of the holder, then put back as it was (or
// unset, if it was not set).
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};
