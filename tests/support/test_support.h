// Helpers shared by the C++ tests.
#pragma once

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
bool path_exists(const std::string& path);
std::string read_file(const std::string& path);
