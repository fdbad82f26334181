#include "support/textwrap.h"

namespace {

bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Where the first line of `rest`, which does not fit whole, ends.
size_t break_at(std::string_view rest, const std::function<bool(std::string_view)>& fits) {
    // The longest start that fits, found by halving: widths only grow with the length.
    size_t lo = 0, hi = rest.size() - 1;
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (fits(rest.substr(0, mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    size_t n = lo;
    while (n > 0 && continuation_byte(rest[n]))
        --n;
    if (n == 0) {
        // Not even one character fits: it gets a line of its own all the same.
        n = 1;
        while (n < rest.size() && continuation_byte(rest[n]))
            ++n;
        return n;
    }
    size_t slash = rest.rfind('/', n - 1);
    if (slash != std::string_view::npos && (slash + 1) * 2 >= n) n = slash + 1;
    return n;
}

void wrap_line(std::string_view line, const std::function<bool(std::string_view)>& fits,
               std::string& out) {
    while (!line.empty() && !fits(line)) {
        size_t n = break_at(line, fits);
        if (n >= line.size()) break; // one character that fits nowhere
        out.append(line.substr(0, n));
        out.push_back('\n');
        line.remove_prefix(n);
    }
    out.append(line);
}

} // namespace

std::string wrap_text(const std::string& text, const std::function<bool(std::string_view)>& fits) {
    std::string out;
    std::string_view rest = text;
    while (true) {
        size_t end = rest.find('\n');
        wrap_line(rest.substr(0, end), fits, out);
        if (end == std::string_view::npos) break;
        out.push_back('\n');
        rest.remove_prefix(end + 1);
    }
    return out;
}
