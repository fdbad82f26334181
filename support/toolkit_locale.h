// The character type the toolkit draws and reads text in. In a UTF-8 locale the program
// takes it, and its fonts become font sets of the same names, so a name is drawn as its
// characters and typed characters arrive as UTF-8; in every other locale the program stays
// in the C locale with its Latin-1 fonts, as it always was.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

// Before the toolkit starts: has it take the character type (LC_CTYPE only) of the user's
// locale (or of the xnlLanguage resource) when that is UTF-8 and Xlib supports it; otherwise
// the program keeps the C locale.
void set_toolkit_language();

// The font set a font resource's value becomes in a UTF-8 locale: the named font for the
// characters it holds, then any font of the same pixel size in the same weight, then any of
// that size (the characters of other scripts), written as a font list's font set
// ("NAME;FALLBACK;FALLBACK:"). `pixel_size` is the size when the name itself does not say
// (an alias such as "fixed"), empty when unknown. Empty for a value that is not one font
// name: a font list of several entries, a font set or a tagged entry is left as it is.
std::string font_set_of(const std::string& value, const std::string& pixel_size = "");

// After the toolkit started, before widgets are made: in a UTF-8 locale rewrites every font
// list resource of the display's database (the fallback lines, an application-defaults
// file, the user's own) that names one font into its font set, under the same name and
// binding, so each keeps its place in the resource order. Elsewhere it does nothing.
void fonts_as_font_sets(Display* display);

// Sets a shell's title. In a UTF-8 locale the toolkit gives it to the window manager as
// compound text; the window also gets _NET_WM_NAME in UTF-8, which current window managers
// read first. A shell not yet realised gets that when utf8_window_name is called after.
void set_window_title(Widget shell, const std::string& title);
// Puts the shell's title into its window's _NET_WM_NAME, in a UTF-8 locale once realised.
void utf8_window_name(Widget shell);

// A text field measures its columns by the widest character of its font set, which at the
// fallback font doubles its width. Gives a field made without a width the width its columns
// take in the set's first font (the one the resource names), as in every other locale.
void latin_columns(Widget field);
