#include "support/visible.h"

#include <cstdint>
#include <cstring>
#include <langinfo.h>

namespace {

const char hex_digits[] = "0123456789abcdef";

void mark_byte(unsigned char c, std::string& out) {
    out += "\\x";
    out += hex_digits[c >> 4];
    out += hex_digits[c & 15];
}

void mark_code_point(uint32_t cp, std::string& out) {
    std::string digits;
    for (uint32_t v = cp; v != 0 || digits.size() < 4; v >>= 4)
        digits.insert(digits.begin(), hex_digits[v & 15]);
    out += "\\u{" + digits + "}";
}

// Marks the ASCII bytes that are not shown as themselves; false for every other byte.
bool marked_ascii(unsigned char c, std::string& out) {
    if (c == '\n') {
        out += "\\n";
    } else if (c == '\t') {
        out += "\\t";
    } else if (c == '\\') {
        // Marked itself, so a shown "\t" is a tab and a shown "\\t" the two characters.
        out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
        mark_byte(c, out);
    } else {
        return false;
    }
    return true;
}

// Characters that draw as nothing, as a blank or as a mere change of direction: a name
// holding one looks like a name without it, or with a plain space in its place.
bool looks_like_something_else(uint32_t cp) {
    struct range {
        uint32_t first, last;
    };
    static const range ranges[] = {
        {0x0080, 0x00a0},   // C1 controls, no-break space
        {0x00ad, 0x00ad},   // soft hyphen
        {0x034f, 0x034f},   // combining grapheme joiner
        {0x061c, 0x061c},   // Arabic letter mark
        {0x115f, 0x1160},   // Hangul fillers
        {0x1680, 0x1680},   // Ogham space mark
        {0x17b4, 0x17b5},   // Khmer invisible vowels
        {0x180b, 0x180f},   // Mongolian variation selectors and vowel separator
        {0x2000, 0x200f},   // spaces, zero-width characters, left-to-right and right-to-left marks
        {0x2028, 0x202f},   // line and paragraph separators, embeddings, narrow no-break space
        {0x205f, 0x206f},   // medium space, word joiner, invisible operators, isolates
        {0x2800, 0x2800},   // blank braille pattern
        {0x3000, 0x3000},   // ideographic space
        {0x3164, 0x3164},   // Hangul filler
        {0xfdd0, 0xfdef},   // noncharacters
        {0xfe00, 0xfe0f},   // variation selectors
        {0xfeff, 0xfeff},   // zero-width no-break space (byte order mark)
        {0xffa0, 0xffa0},   // halfwidth Hangul filler
        {0xfff0, 0xfffb},   // interlinear annotation and unassigned specials
        {0x1d173, 0x1d17a}, // musical format characters
        {0xe0000, 0xe0fff}, // tags, variation selectors supplement
    };
    if ((cp & 0xfffe) == 0xfffe) return true; // the two noncharacters at the end of each plane
    for (const range& r : ranges)
        if (cp >= r.first && cp <= r.last) return true;
    return false;
}

// The length of the valid UTF-8 character at the start of `s` (`n` bytes left) and its code
// point; 0 when the bytes there are no valid character.
size_t utf8_character(const unsigned char* s, size_t n, uint32_t& cp) {
    unsigned char c = s[0];
    size_t len;
    uint32_t min;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2, min = 0x80, cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3, min = 0x800, cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0; // ASCII is not asked about; 0x80 to 0xc1 and 0xf5 to 0xff never begin one
    }
    if (n < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

} // namespace

name_reading current_name_reading() {
    return strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? name_reading::utf8 : name_reading::latin1;
}

std::string visible_path(const std::string& path, name_reading reading) {
    std::string out;
    out.reserve(path.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(path.data());
    size_t n = path.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = bytes[i];
        if (c < 0x80) {
            if (!marked_ascii(c, out)) out += static_cast<char>(c);
            ++i;
        } else if (reading == name_reading::latin1) {
            if (c <= 0xa0 || c == 0xad)
                mark_byte(c, out);
            else
                out += static_cast<char>(c);
            ++i;
        } else {
            uint32_t cp = 0;
            size_t len = utf8_character(bytes + i, n - i, cp);
            if (len == 0) {
                mark_byte(c, out); // and go on at the next byte, which may begin a character
                ++i;
            } else {
                if (looks_like_something_else(cp))
                    mark_code_point(cp, out);
                else
                    out.append(path, i, len);
                i += len;
            }
        }
    }
    return out;
}

std::string visible_path(const std::string& path) {
    return visible_path(path, current_name_reading());
}
