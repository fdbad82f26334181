// The visible form of a name: how every window of the program shows a path or a name (icon
// labels, the path field, titles, dialogs, lists), one-to-one, so that two names never look
// alike. Only for showing: the commands act on the path itself.
#pragma once

#include <string>

// How the bytes of a name are read for showing: as Latin-1 (the C locale and every locale
// that is not UTF-8, where the fonts are Latin-1 fonts) or as UTF-8 characters.
enum class name_reading { latin1, utf8 };

// The reading of the character type now in force (LC_CTYPE): utf8 when its codeset is UTF-8.
name_reading current_name_reading();

// `path` on one line with nothing invisible and nothing that looks like something else:
// - a line end is "\n", a tab "\t", a backslash "\\", every other control byte (0x00 to
//   0x1f, 0x7f) "\xHH";
// - latin1: the C1 control bytes 0x80 to 0x9f, the no-break space 0xa0 and the soft hyphen
//   0xad are "\xHH"; every other byte is itself;
// - utf8: a valid character is itself, unless it is a C1 control, a space other than the
//   plain one, an invisible or a bidirectional format character, a variation selector or a
//   noncharacter, which is "\u{HHHH}" (its code point, at least four hex digits); each byte
//   that is not part of a valid character (a stray byte, a cut sequence, an overlong form,
//   a surrogate, a value past U+10FFFF) is "\xHH".
// Lowercase hex throughout. A backslash shown always starts a mark, and each mark stands for
// one byte or one character, so the form decodes back to exactly one name.
std::string visible_path(const std::string& path, name_reading reading);
// The same in the reading of the locale now in force.
std::string visible_path(const std::string& path);

// A path shown in a text field the user may edit: a text left as it was shown means the
// path itself, whatever bytes it holds; an edited one means what it now says.
struct shown_path {
    std::string real;
    std::string shown;
    void show(const std::string& path) {
        real = path;
        shown = visible_path(path);
    }
    std::string meant(const std::string& text) const { return text == shown ? real : text; }
};
