// Path arithmetic on the text alone: nothing here looks at the disk.
#pragma once

#include <string>

// The path of an item named `name` in directory `dir`: "/" and the name at the root,
// otherwise dir, "/" and the name, with nothing normalised.
std::string join_path(const std::string& dir, const std::string& name);

// The last name of `path` (trailing "/" ignored): "" for "/" or "".
std::string last_name(const std::string& path);

// `path` cut before its last "/" (trailing ones ignored); "/" when that is the first one,
// "." when there is none.
std::string lexical_parent(const std::string& path);

// A typed path as a full one: unchanged when it begins with "/", otherwise `wd`, "/" and
// the text (the empty text included).
std::string cm_full_path(const std::string& text, const std::string& wd);
