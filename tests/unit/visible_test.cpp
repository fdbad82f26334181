// The visible form of names, in both readings, and the font sets a UTF-8 locale makes of the
// font resources.
// gtest first: Xlib defines macros (None, Bool, ...) that break its headers.
#include <gtest/gtest.h>

#include "support/toolkit_locale.h"
#include "support/visible.h"

#include <clocale>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr auto latin1 = name_reading::latin1;
constexpr auto utf8 = name_reading::utf8;

int hex_value(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

void append_utf8(uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Reads a visible form back into the bytes it stands for, as a person reading the marks
// would; false when the text holds something a visible form never does.
bool read_back(const std::string& shown, std::string& name) {
    name.clear();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            name += shown[i];
            continue;
        }
        if (++i == shown.size()) return false;
        char kind = shown[i];
        if (kind == '\\') {
            name += '\\';
        } else if (kind == 'n') {
            name += '\n';
        } else if (kind == 't') {
            name += '\t';
        } else if (kind == 'x' && i + 2 < shown.size()) {
            name += static_cast<char>(hex_value(shown[i + 1]) * 16 + hex_value(shown[i + 2]));
            i += 2;
        } else if (kind == 'u' && i + 1 < shown.size() && shown[i + 1] == '{') {
            size_t close = shown.find('}', i);
            if (close == std::string::npos) return false;
            uint32_t cp = 0;
            for (size_t k = i + 2; k < close; ++k)
                cp = cp * 16 + static_cast<uint32_t>(hex_value(shown[k]));
            append_utf8(cp, name);
            i = close;
        } else {
            return false;
        }
    }
    return true;
}

std::string utf8_of(uint32_t cp) {
    std::string s;
    append_utf8(cp, s);
    return s;
}

} // namespace

TEST(VisiblePath, EachReadingShowsWhatItCanAndMarksTheRest) {
    struct row {
        std::string name;
        std::string as_latin1;
        std::string as_utf8;
    };
    const row rows[] = {
        // ASCII and the controls of either reading.
        {"/plain dir/plain name", "/plain dir/plain name", "/plain dir/plain name"},
        {"new\nline", "new\\nline", "new\\nline"},
        {"tab\there", "tab\\there", "tab\\there"},
        // A backslash is marked too, or the two characters "\t" would show as a tab does.
        {"tab\\there", "tab\\\\there", "tab\\\\there"},
        {"\\x1b", "\\\\x1b", "\\\\x1b"},
        {"\\u{00a0}", "\\\\u{00a0}", "\\\\u{00a0}"},
        {"end\\", "end\\\\", "end\\\\"},
        {"esc-\x1b[1m", "esc-\\x1b[1m", "esc-\\x1b[1m"},
        {std::string("nul\0x", 5), "nul\\x00x", "nul\\x00x"},
        {"del\x7f", "del\\x7f", "del\\x7f"},
        // C1 controls: bytes of their own in Latin-1, two-byte characters in UTF-8, where a
        // byte alone is no character at all.
        {"c1-\x80\x85\x9f", "c1-\\x80\\x85\\x9f", "c1-\\x80\\x85\\x9f"},
        {"c1-\xc2\x85", "c1-\xc2\\x85", "c1-\\u{0085}"},
        // Latin-1 bytes: themselves in Latin-1 but its no-break space and soft hyphen; in
        // UTF-8 no valid character.
        {"latin1-\xa0\xe9\xff", "latin1-\\xa0\xe9\xff", "latin1-\\xa0\\xe9\\xff"},
        {"soft\xad", "soft\\xad", "soft\\xad"},
        // Valid UTF-8.
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xc3\x9c"
         "bersicht",
         "\xc3\\x9c"
         "bersicht",
         "\xc3\x9c"
         "bersicht"},
        {"\xce\xb1\xce\xb2\xce\xb3", "\xce\xb1\xce\xb2\xce\xb3", "\xce\xb1\xce\xb2\xce\xb3"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\\x97\xa5\xe6\\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"\xf0\x9f\x98\x80", "\xf0\\x9f\\x98\\x80", "\xf0\x9f\x98\x80"},
        {"\xf4\x8f\xbf\xbd", "\xf4\\x8f\xbf\xbd", "\xf4\x8f\xbf\xbd"}, // U+10FFFD, the last
        // Invalid UTF-8, byte by byte, going on with whatever follows.
        {"cut-\xe6\x97", "cut-\xe6\\x97", "cut-\\xe6\\x97"},
        {"cut-\xe6\x97x", "cut-\xe6\\x97x", "cut-\\xe6\\x97x"},
        {"lone-\xbf", "lone-\xbf", "lone-\\xbf"},
        {"\xc3\xc3\xa9", "\xc3\xc3\xa9", "\\xc3\xc3\xa9"},
        {"overlong-\xc0\xaf", "overlong-\xc0\xaf", "overlong-\\xc0\\xaf"},
        {"overlong-\xc1\xbf", "overlong-\xc1\xbf", "overlong-\\xc1\\xbf"},
        {"overlong-\xe0\x80\xaf", "overlong-\xe0\\x80\xaf", "overlong-\\xe0\\x80\\xaf"},
        {"overlong-\xf0\x80\x80\xaf", "overlong-\xf0\\x80\\x80\xaf",
         "overlong-\\xf0\\x80\\x80\\xaf"},
        {"surrogate-\xed\xa0\x80", "surrogate-\xed\\xa0\\x80", "surrogate-\\xed\\xa0\\x80"},
        {"surrogate-\xed\xbf\xbf", "surrogate-\xed\xbf\xbf", "surrogate-\\xed\\xbf\\xbf"},
        {"beyond-\xf4\x90\x80\x80", "beyond-\xf4\\x90\\x80\\x80", "beyond-\\xf4\\x90\\x80\\x80"},
        {"beyond-\xf5\x80", "beyond-\xf5\\x80", "beyond-\\xf5\\x80"},
        {"\xff\xfe", "\xff\xfe", "\\xff\\xfe"},
        // Characters that look like nothing, like a blank or like another order.
        {"a\xc2\xa0"
         "b",
         "a\xc2\\xa0"
         "b",
         "a\\u{00a0}b"},
        {"a\xc2\xad"
         "b",
         "a\xc2\\xad"
         "b",
         "a\\u{00ad}b"},
        {"a\xe2\x80\x8b"
         "b",
         "a\xe2\\x80\\x8b"
         "b",
         "a\\u{200b}b"},
        {"a\xe2\x80\x8f"
         "b",
         "a\xe2\\x80\\x8f"
         "b",
         "a\\u{200f}b"},
        {"a\xe2\x80\x83"
         "b",
         "a\xe2\\x80\\x83"
         "b",
         "a\\u{2003}b"},
        {"rtl\xe2\x80\xaetxt.exe", "rtl\xe2\\x80\xaetxt.exe", "rtl\\u{202e}txt.exe"},
        {"\xe2\x81\xa6"
         "x",
         "\xe2\\x81\xa6"
         "x",
         "\\u{2066}x"},
        {"\xe2\x81\xa0"
         "x",
         "\xe2\\x81\\xa0"
         "x",
         "\\u{2060}x"},
        {"\xef\xbb\xbf"
         "bom",
         "\xef\xbb\xbf"
         "bom",
         "\\u{feff}bom"},
        {"\xe3\x80\x80"
         "x",
         "\xe3\\x80\\x80"
         "x",
         "\\u{3000}x"},
        {"line\xe2\x80\xa8"
         "sep",
         "line\xe2\\x80\xa8"
         "sep",
         "line\\u{2028}sep"},
        {"tag\xf3\xa0\x80\x81", "tag\xf3\\xa0\\x80\\x81", "tag\\u{e0001}"},
        {"non\xef\xbf\xbf", "non\xef\xbf\xbf", "non\\u{ffff}"},
        // Their neighbours are shown as they are.
        {"a\xe2\x80\x90"
         "b",
         "a\xe2\\x80\\x90"
         "b",
         "a\xe2\x80\x90"
         "b"}, // U+2010 hyphen
        {"\xe2\x80\x9c"
         "q",
         "\xe2\\x80\\x9c"
         "q",
         "\xe2\x80\x9c"
         "q"}, // U+201C quotation mark
    };
    for (const row& r : rows) {
        EXPECT_EQ(visible_path(r.name, latin1), r.as_latin1) << r.as_utf8;
        EXPECT_EQ(visible_path(r.name, utf8), r.as_utf8) << r.as_utf8;
    }
}

TEST(VisiblePath, NamesThatLookAlikeShowApart) {
    const std::pair<std::string, std::string> pairs[] = {
        {"a b", "a\xc2\xa0"
                "b"}, // no-break space
        {"a b", "a\xe2\x80\x83"
                "b"}, // em space
        {"a b", "a\xe3\x80\x80"
                "b"}, // ideographic space
        {"a-b", "a\xc2\xad"
                "b"}, // soft hyphen
        {"ab", "a\xc2\xad"
               "b"},
        {"ab", "a\xe2\x80\x8b"
               "b"}, // zero-width space
        {"ab", "a\xe2\x80\x8d"
               "b"}, // zero-width joiner
        {"ab", "\xef\xbb\xbf"
               "ab"}, // byte order mark
        {"abc", "a\xe2\x80\xae"
                "cb"}, // right-to-left override shows "abc"
        {"ab", "a\xe2\x81\xa7"
               "b"}, // first strong isolate
        {"a\nb", "a\\nb"},
        {"a\xe9", "a\\xe9"},
        {"a\xc2\x85", "a\\u{0085}"},
    };
    for (const auto& [one, other] : pairs)
        for (name_reading reading : {latin1, utf8})
            EXPECT_NE(visible_path(one, reading), visible_path(other, reading)) << other;
}

// Every name, whatever its bytes, reads back from its visible form as itself: so no two names
// share one, and the form is text a font can draw (valid UTF-8, nothing invisible).
TEST(VisiblePath, EveryFormReadsBackAsItsOneName) {
    std::mt19937 gen(20261216);
    // Bytes near the edges of UTF-8 and of the marks, more often than chance would give.
    std::string edges = "\\ntux{}\x7f\x80\x85\x9f\xa0\xad\xbf\xc0\xc1\xc2\xc3"
                        "\xdf\xe0\xe2\xed\xef\xf0\xf3\xf4\xf5\xff\n\t";
    edges += '\0';
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int n = 0; n < 20000; ++n) {
        std::string name;
        size_t length = gen() % 8;
        for (size_t i = 0; i < length; ++i)
            name += gen() % 2 ? edges[gen() % edges.size()] : static_cast<char>(gen());
        for (name_reading reading : {latin1, utf8}) {
            std::string shown = visible_path(name, reading), back;
            ASSERT_TRUE(read_back(shown, back)) << shown;
            ASSERT_EQ(back, name) << shown;
        }
        std::string shown = visible_path(name, utf8);
        const char* text = shown.c_str();
        mbstate_t state{};
        ASSERT_NE(mbsrtowcs(nullptr, &text, 0, &state), static_cast<size_t>(-1))
            << "not valid UTF-8: " << shown;
    }
    setlocale(LC_CTYPE, "C");
    // Every character of the look-alike ranges is marked in UTF-8, and reads back.
    for (uint32_t cp : {0x80u, 0x9fu, 0xa0u, 0xadu, 0x2000u, 0x200au, 0x200bu, 0x200fu, 0x202au,
                        0x202eu, 0x2060u, 0x2066u, 0x2069u, 0x3000u, 0xfeffu, 0xfe0fu, 0x1fffeu}) {
        std::string shown = visible_path(utf8_of(cp), utf8);
        EXPECT_EQ(shown.rfind("\\u{", 0), 0u) << shown;
        std::string back;
        EXPECT_TRUE(read_back(shown, back) && back == utf8_of(cp)) << shown;
    }
}

TEST(VisiblePath, FollowsTheCharacterTypeInForce) {
    const std::string name = "a\xc2\xa0\xc3\xa9";
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "C.UTF-8 is part of the C library";
    EXPECT_EQ(current_name_reading(), utf8);
    EXPECT_EQ(visible_path(name), "a\\u{00a0}\xc3\xa9");
    setlocale(LC_CTYPE, "C");
    EXPECT_EQ(current_name_reading(), latin1);
    EXPECT_EQ(visible_path(name), "a\xc2\\xa0\xc3\xa9");
}

TEST(FontSets, OneFontNameBecomesASetOfItsOwnWithFallbacksOfItsSize) {
    const std::pair<const char*, const char*> cases[] = {
        {"-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*",
         "-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*;-*-*-bold-r-*-*-14-*-*-*-*-*-*-*;"
         "-*-*-*-*-*-*-14-*-*-*-*-*-*-*:"},
        {" -adobe-helvetica-medium-r-normal--12-120-75-75-p-67-iso8859-1 ",
         "-adobe-helvetica-medium-r-normal--12-120-75-75-p-67-iso8859-1;"
         "-*-*-medium-r-*-*-12-*-*-*-*-*-*-*;-*-*-*-*-*-*-12-*-*-*-*-*-*-*:"},
        // A name that does not say its size: the size the server gives for it, else any.
        {"fixed", "fixed;-*-*-*-*-*-*-*-*-*-*-*-*-*-*;-*-*-*-*-*-*-*-*-*-*-*-*-*-*:"},
        {"-*-times-*-*-*-*-*-140-*-*-*-*-*-*",
         "-*-times-*-*-*-*-*-140-*-*-*-*-*-*;-*-*-*-*-*-*-*-*-*-*-*-*-*-*;"
         "-*-*-*-*-*-*-*-*-*-*-*-*-*-*:"},
        // A font list of several entries, a font set, a tagged entry: the user's own syntax.
        {"fixed,-*-times-*-*-*-*-*-140-*-*-*-*-*-*", ""},
        {"-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*:", ""},
        {"-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*;fixed:", ""},
        {"fixed=ISO8859-1", ""},
        {"", ""},
    };
    for (const auto& [value, set] : cases)
        EXPECT_EQ(font_set_of(value), set) << value;
    EXPECT_EQ(font_set_of("fixed", "13"),
              "fixed;-*-*-*-*-*-*-13-*-*-*-*-*-*-*;-*-*-*-*-*-*-13-*-*-*-*-*-*-*:");
}
