/*
 * Holds the text rules that the config reader and writer share. Blanks are the six characters
 * isspace() gives in the C locale. Names are folded and mapped through a fixed synonym table, so
 * that different spellings meet on one key. Values are normalized the way Samba keeps them.
 * Strings are cut down before writing so that each stays a single line.
 */
#include "smbmodel/smbsyntax.h"

#include <algorithm>

namespace smb_syntax {

namespace {

// ASCII only: bytes outside 'A'..'Z', high bytes included, pass through unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string folded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!is_blank(c)) out.push_back(lower(c));
    return out;
}

std::span<const synonym> synonyms() {
    static const synonym table[] = {
        {"hostsallow", "allowhosts", false}, {"guestok", "public", false},
        {"createmask", "createmode", false}, {"writeable", "writable", false},
        {"writeok", "writable", false},      {"readonly", "writable", true},
        {"browsable", "browseable", false},  {"directory", "path", false},
        {"printername", "printer", false},
    };
    // The table is static, so the returned span stays valid after the call.
    return table;
}

parameter parameter_of(std::string_view name) {
    // "Read Only" folds to "readonly" and matches its alias, giving {"writable", true}; an unknown
    // name keeps its folded key with inverted false.
    parameter p{folded(name)};
    for (const synonym& s : synonyms())
        if (p.key == s.alias) return {s.key, s.inverted};
    return p;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = lower(c);
    return out;
}

std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b]))
        ++b;
    // An all-blank input leaves b == e, giving an empty view.
    while (e > b && is_blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string value_of(std::string_view raw) {
    std::string_view s = trimmed(raw);
    std::string out;
    out.reserve(s.size());
    bool in_run = false;
    for (char c : s) {
        if (is_blank(c)) {
            // "a \t b" becomes "a b", while "a\t b" keeps its tab: "a\tb".
            if (!in_run) out.push_back(c);
            in_run = true;
        } else {
            out.push_back(c);
            in_run = false;
        }
    }
    return out;
}

bool octal_mask(std::string_view v) {
    // "0755" passes; "00755", "8" and "" fail.
    return !v.empty() && v.size() <= 4 &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '7'; });
}

std::string_view before_nul(std::string_view s) {
    size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

std::string blank_line_ends(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

std::string written_value(std::string_view v) {
    std::string s = blank_line_ends(before_nul(v));
    for (;;) {
        std::string_view t = trimmed(s);
        if (!t.empty() && t.back() == '\\') t.remove_suffix(1);
        if (t.size() == s.size()) break;
        s = std::string(t);
    }
    return s;
}

} // namespace smb_syntax
