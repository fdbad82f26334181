// Breaking a message into lines of a width, measured here as one unit per byte.
#include "support/textwrap.h"

#include <gtest/gtest.h>

namespace {

// The fit test wrap_text takes, counting one unit per byte: width 4 accepts "abcd" and rejects
// "abcde".
std::function<bool(std::string_view)> at_most(size_t width) {
    return [width](std::string_view line) { return line.size() <= width; };
}

TEST(WrapText, BreaksAsLateAsFitsAndAfterASlashWhenOneIsNearTheEnd) {
    struct wrap_case {
        const char* what;
        std::string text;
        size_t width;
        std::string wrapped;
    };
    // Of the first 12 bytes of "/home/user/projects/x", the last slash keeps 11, at least half of
    // 12, so the break goes after it. In "/a/bcdef…" with width 8, the slash keeps only 3 of 8, so
    // the break falls at the width instead. With width 3, "ab\xc3\xa9cd" breaks before the
    // two-byte é.
    const wrap_case cases[] = {
        {"fits whole", "Really delete /tmp/a?", 30, "Really delete /tmp/a?"},
        {"empty", "", 5, ""},
        {"after the last slash that keeps half the line", "/home/user/projects/x", 12,
         "/home/user/\nprojects/x"},
        {"a slash too early is no place to break", "/a/bcdefghijklmnop", 8,
         "/a/bcdef\nghijklmn\nop"},
        {"a long name is broken where the width ends", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"line ends of the text stay, each line broken alone",
         "Really delete directory /x/yy/zzz\nand all its subdirectories?", 28,
         "Really delete directory /x/\nyy/zzz\nand all its subdirectories?"},
        {"a character that fits nowhere still has a line", "abc", 0, "a\nb\nc"},
        {"never inside a UTF-8 sequence",
         "ab\xc3\xa9"
         "cd",
         3,
         "ab\n\xc3\xa9"
         "c\nd"},
    };
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrap_text(c.text, at_most(c.width)), c.wrapped);
    }
}

TEST(WrapText, KeepsEveryByteInOrderAndEveryLineFits) {
    std::string path = "/srv";
    for (int i = 0; i < 12; ++i)
        path += "/directory number " + std::to_string(i);
    // The path holds no newline, so each '\n' in the result is a break that wrap_text inserted.
    for (size_t width : {10u, 25u, 40u, 77u}) {
        SCOPED_TRACE(width);
        std::string wrapped = wrap_text(path, at_most(width));
        std::string joined;
        size_t start = 0;
        while (true) {
            size_t end = wrapped.find('\n', start);
            // When end is npos, end - start still covers the rest of the string, so the last line
            // is read too.
            std::string line = wrapped.substr(start, end - start);
            EXPECT_LE(line.size(), width);
            EXPECT_FALSE(line.empty());
            joined += line;
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // Joining the lines must give back the input exactly, so a break may neither drop nor add
        // a byte.
        EXPECT_EQ(joined, path);
    }
}

} // namespace
