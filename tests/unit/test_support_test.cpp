// The tests' own holders: a capture that kept nothing, or left standard error elsewhere,
// would let every test that reads it pass or fail for the wrong reason.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Device and inode together name the open file itself, whatever path reaches it, so comparing them
// shows whether descriptor 2 was swapped and then put back.
struct file_id {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const file_id&) const = default;
};

// EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
// void.
file_id fd_id(int fd) {
    struct stat st;
    EXPECT_EQ(fstat(fd, &st), 0);
    return {st.st_dev, st.st_ino};
}

file_id path_id(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {st.st_dev, st.st_ino};
}

// A child that writes on the descriptor it inherited, reaped before this returns.
void child_writes(const std::string& text) {
    // The child writes straight to descriptor 2 with write(), bypassing stdio, and leaves through
    // _exit so it never flushes the parent's stdio buffers a second time; a short write gives exit
    // status 1.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ssize_t n = write(2, text.data(), text.size());
        _exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    int status = 0;
    // waitpid is retried only on EINTR; any other error fails the test.
    while (waitpid(pid, &status, 0) < 0)
        ASSERT_EQ(errno, EINTR);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

TEST(StderrCapture, KeepsEveryWriterAndPutsDescriptorTwoBack) {
    const file_id before = fd_id(2);
    std::string middle, all;
    {
        StderrCapture err;
        EXPECT_FALSE(fd_id(2) == before) << "descriptor 2 is the capture's file meanwhile";
        fprintf(stderr, "stdio %d\n", 1);
        std::cerr << "iostream " << 2 << '\n';
        // Taken mid-capture, so stdio and iostream output must already be in the capture before
        // the child writes.
        middle = err.so_far();
        ASSERT_NO_FATAL_FAILURE(child_writes("child 3\n"));
        std::clog << "clog 4\n";
        all = err.text();
        EXPECT_TRUE(fd_id(2) == before) << "text() ends the capture";
    }
    EXPECT_EQ(middle, "stdio 1\niostream 2\n");
    EXPECT_EQ(all, "stdio 1\niostream 2\nchild 3\nclog 4\n");
    EXPECT_TRUE(fd_id(2) == before);
}

TEST(StderrCapture, MoreThanAPipeHoldsDoesNotHangAndQuietNests) {
    const file_id before = fd_id(2);
    // 1 << 20 is 1048576 bytes.
    const std::string big(1 << 20, 'x'); // far over a pipe's buffer
    StderrCapture outer;
    {
        // Nested inside the outer capture, this drops both stdio output and the child's raw write;
        // once it ends, the outer capture records again.
        QuietStderr quiet;
        fputs("dropped\n", stderr);
        child_writes("dropped too\n");
    }
    fputs("kept\n", stderr);
    {
        StderrCapture inner;
        fwrite(big.data(), 1, big.size(), stderr);
        EXPECT_EQ(inner.text(), big);
    }
    fputs("kept again\n", stderr);
    // The outer capture holds neither the quieted lines nor the inner capture's megabyte.
    EXPECT_EQ(outer.text(), "kept\nkept again\n");
    EXPECT_TRUE(fd_id(2) == before);
}

TEST(InDirectory, GoesBackEvenWhenTheDirectoryItEnteredIsGone) {
    const file_id before = path_id(".");
    TempDir dir;
    const std::string gone = dir / "gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    {
        InDirectory in(gone);
        EXPECT_TRUE(path_id(".") == path_id(gone));
        // With the current directory removed, getcwd fails, yet leaving the scope must still
        // restore the starting directory.
        ASSERT_EQ(rmdir(gone.c_str()), 0);
        char* here = getcwd(nullptr, 0);
        EXPECT_EQ(here, nullptr) << "the working directory is removed";
        free(here);
    }
    EXPECT_TRUE(path_id(".") == before);
}
