// A file descriptor that is closed when its holder goes, so no return path leaks one.
#pragma once

#include <unistd.h>
#include <utility>

class FdHolder {
  public:
    FdHolder() = default;
    explicit FdHolder(int fd) : fd_(fd) {}
    ~FdHolder() { reset(); }
    FdHolder(const FdHolder&) = delete;
    FdHolder& operator=(const FdHolder&) = delete;
    FdHolder(FdHolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FdHolder& operator=(FdHolder&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};
