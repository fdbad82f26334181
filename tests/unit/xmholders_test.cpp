// Reading compound strings back as text: every line of them, with "\n" between, as the
// tests that check a label's or a message's words rely on.
#include <gtest/gtest.h> // first: Xlib's macros (None, Bool) break its headers

#include "support/xmholders.h"

#include <algorithm>
#include <string>

TEST(XmStringText, EveryLineOfABrokenStringJoinedByNewlines) {
    struct row {
        std::string made_from, read_back;
    };
    const row rows[] = {
        {"one line", "one line"},
        {"first line\nsecond line", "first line\nsecond line"},
        {"Cannot move or copy that file:\nCan't read source file.",
         "Cannot move or copy that file:\nCan't read source file."},
        {"a\n\nb", "a\n\nb"}, // an empty line in the middle stays
        {"three\nshort\nlines", "three\nshort\nlines"},
    };
    for (const row& r : rows) {
        XmStr s = XmStr::lines(r.made_from);
        EXPECT_EQ(xmstring_text(s), r.read_back) << r.made_from;
        EXPECT_EQ(XmStringLineCount(s),
                  static_cast<int>(std::count(r.read_back.begin(), r.read_back.end(), '\n')) + 1)
            << "made as that many lines: " << r.made_from;
    }
}

TEST(XmStringText, OneSegmentKeepsAnEmbeddedNewlineAsText) {
    XmStr s = XmStr::plain("left\nright");
    EXPECT_EQ(XmStringLineCount(s), 1);
    EXPECT_EQ(xmstring_text(s), "left\nright");
}

TEST(XmStringText, SimpleAndEmptyStrings) {
    XmStr simple = XmStr::simple("just this");
    EXPECT_EQ(xmstring_text(simple), "just this");
    XmStr empty = XmStr::simple("");
    EXPECT_EQ(xmstring_text(empty), "");
    EXPECT_EQ(xmstring_text(nullptr), "");
}

// The prompt's reader takes what XmStringGetLtoR takes: the first segment, where the
// window-text reader takes every line.
TEST(XmStringText, TheLeftToRightReaderStopsAtTheFirstSegment) {
    struct row {
        std::string made_from, whole, first;
    };
    const row rows[] = {
        {"one line", "one line", "one line"},
        {"first\nsecond", "first\nsecond", "first"},
        {"", "", ""},
    };
    for (const row& r : rows) {
        XmStr s = XmStr::lines(r.made_from);
        EXPECT_EQ(xmstring_text(s), r.whole) << r.made_from;
        std::string text = "untouched";
        EXPECT_TRUE(xmstring_ltor(s, text)) << r.made_from;
        EXPECT_EQ(text, r.first) << r.made_from;
    }
    std::string text = "untouched";
    EXPECT_FALSE(xmstring_ltor(nullptr, text));
    EXPECT_EQ(text, "untouched");
}
