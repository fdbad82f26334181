#include "smbmodel/smbquery.h"

#include "smbmodel/smbconfig.h"
#include "smbmodel/smbsyntax.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

// `path` made absolute against the working directory, with "//", "." and ".." resolved
// by the text alone ("/.." stays "/"); no trailing "/" but for "/" itself.
std::string smb_normal_path(std::string_view path) {
    std::string whole;
    if (path.empty() || path[0] != '/') {
        std::string cwd(256, '\0');
        while (!getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) return std::string();
            cwd.resize(cwd.size() * 2);
        }
        whole.assign(cwd.c_str());
        whole += '/';
    }
    whole += path;
    std::vector<std::string_view> parts;
    std::string_view rest(whole);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

namespace {

// The shares' paths as SMB_is_shared compares them, made again only when a share's stored
// path changed: a drawing asks once per directory entry, and a path can be long.
struct shared_paths {
    std::vector<std::string> stored;
    std::vector<std::string> normal;
};

const std::vector<std::string>& normal_share_paths() {
    static shared_paths cache;
    size_t n = std::min(smb_all_shares.size(), static_cast<size_t>(std::max(smb_n_shares, 0)));
    bool same = cache.stored.size() == n;
    for (size_t i = 0; same && i < n; ++i)
        same = cache.stored[i] == smb_all_shares[i].path;
    if (!same) {
        cache.stored.clear();
        cache.normal.clear();
        for (size_t i = 0; i < n; ++i) {
            const std::string& path = smb_all_shares[i].path;
            cache.stored.push_back(path);
            // What Samba shares is the path as the writer puts it and Samba reads it back.
            std::string written = smb_syntax::value_of(smb_syntax::written_value(path));
            cache.normal.push_back(written.empty() ? std::string() : smb_normal_path(written));
        }
    }
    return cache.normal;
}

} // namespace

int SMB_is_shared(const char* path) {
    if (!path || !*path) return 0;
    std::string given = smb_normal_path(path);
    if (given.empty()) return 0;
    if (tmp_is_shared && given == "/tmp") return 1;
    for (const std::string& share : normal_share_paths())
        if (!share.empty() && share == given) return 1;
    return 0;
}
