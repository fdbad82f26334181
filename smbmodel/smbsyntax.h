// How Samba reads the text of its configuration file, for the reader, the writer and the
// shared-directory question alike. Inside the sharing code only.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace smb_syntax {

// Samba's idea of a blank: what isspace() says in the C locale.
bool is_blank(char c);
// Lower case with every blank left out: how Samba compares parameter names, and how it
// recognises its special sections.
std::string folded(std::string_view s);
// A synonym of a parameter the model knows, and the name it stands for (both folded).
// `inverted`: the synonym means the opposite ("read only" is "writable" from the other side).
struct synonym {
    const char* alias;
    const char* key;
    bool inverted;
};
// Every synonym the reader and the writer know: what the reader takes as its setting and
// what the writer never writes twice.
std::span<const synonym> synonyms();

// A parameter name as Samba takes it: folded, a synonym turned into the name it stands for.
struct parameter {
    std::string key;
    bool inverted = false;
};
parameter parameter_of(std::string_view name);

// Lower case (ASCII only, as Samba has it).
std::string lowered(std::string_view s);
// `s` without the blanks around it.
std::string_view trimmed(std::string_view s);
// A value as Samba keeps it: surrounding blanks gone, each inner run of blanks reduced to
// its first character.
std::string value_of(std::string_view raw);
// A permission mask the writer writes and Samba takes: one to four octal digits.
bool octal_mask(std::string_view v);
// `s` up to its first NUL: Samba's strings end there, and so does what it sees of a line.
std::string_view before_nul(std::string_view s);
// `s` with each line end ("\n" or "\r") turned into a blank, so that it stays on its line.
std::string blank_line_ends(std::string_view s);
// A model string as the writer puts it in the file: cut at a NUL, line ends turned into
// blanks, no blanks around it and no "\" at its end (which would join the next line).
std::string written_value(std::string_view v);

} // namespace smb_syntax
