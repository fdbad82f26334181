/*
 * Path helpers that work on strings alone: join a name to a directory, take the last name, take
 * the parent, and make a typed path full.
 */
#include "support/paths.h"

std::string join_path(const std::string& dir, const std::string& name) {
    if (dir == "/") return "/" + name;
    return dir + "/" + name;
}

std::string last_name(const std::string& path) {
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    // When end is 0 the path is empty or all slashes, so the result is empty. For "a/b/", end is 3
    // and slash is 1, giving "b".
    size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
    size_t start = (slash == std::string::npos || end == 0) ? 0 : slash + 1;
    return path.substr(start, end - start);
}

std::string lexical_parent(const std::string& path) {
    if (path.empty()) return ".";
    size_t end = path.size();
    // end stops at 1, so "/" and "///" keep their first slash and return "/".
    while (end > 1 && path[end - 1] == '/')
        --end;
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string cm_full_path(const std::string& text, const std::string& wd) {
    if (!text.empty() && text[0] == '/') return text;
    return wd + "/" + text;
}
