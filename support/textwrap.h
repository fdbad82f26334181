// Breaking a text into lines that fit a width, for messages that name a path: the path is
// shown whole, on as many lines as it needs, instead of being cut or widening its window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// `text` with line ends added so that every line passes `fits` (which must answer yes for
// any shorter start of a line it accepts). A line is broken as late as it fits, moved back
// to just after its last "/" when that keeps at least half of it; a break never falls
// inside a UTF-8 sequence, and a line keeps at least one character even when that does not
// fit. Line ends already in `text` stay, and each of its lines is broken on its own.
std::string wrap_text(const std::string& text, const std::function<bool(std::string_view)>& fits);
