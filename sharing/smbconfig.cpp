#include "sharing/smbconfig.h"

#include "support/toolkit.h"
#include "sharing/smbshare.h"
#include "support/busy.h"
#include "support/childproc.h"
#include "support/initscript.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

smb_global_params smb_global_section;
smb_printer_params smb_printers_section;
smb_share_params smb_homes_section;
std::vector<smb_share_params> smb_all_shares;
int smb_n_shares = 0;
int tmp_is_shared = 0;
smb_tmp_params smb_tmp_section;
bool smb_printers_present = false, smb_homes_present = false;
int smb_conf_exists = 0;
int smb_is_running = 0;

namespace {

const char smb_conf_path[] = "/etc/smb.conf";
const char smb_backup_path[] = "/etc/smb.conf.old";
const char smb_lock_path[] = "/var/lock/subsys/smb";
const char smb_init_script[] = "/etc/rc.d/init.d/smb";

// Samba's idea of a blank: what isspace() says in the C locale.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower case with every blank left out: how Samba compares parameter names, and how it
// recognises its special sections.
std::string folded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!is_blank(c)) out.push_back(lower(c));
    return out;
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
    while (e > b && is_blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A value as Samba keeps it: surrounding blanks gone, each inner run of blanks reduced to
// its first character.
std::string value_of(std::string_view raw) {
    std::string_view s = trimmed(raw);
    std::string out;
    out.reserve(s.size());
    bool in_run = false;
    for (char c : s) {
        if (is_blank(c)) {
            if (!in_run) out.push_back(c);
            in_run = true;
        } else {
            out.push_back(c);
            in_run = false;
        }
    }
    return out;
}

// Samba's booleans. Anything else is refused, and the flag keeps what it had.
bool parse_flag(const std::string& value, unsigned char& flag) {
    std::string v = lowered(value);
    if (v == "yes" || v == "true" || v == "1" || v == "on") {
        flag = 1;
        return true;
    }
    if (v == "no" || v == "false" || v == "0" || v == "off") {
        flag = 0;
        return true;
    }
    return false;
}

enum class section_kind { global, printers, homes, tmp, share, ignored };

// The key a parameter name stands for, synonyms folded into one: what the writer compares
// so that a kept setting never repeats one it has just written from the model. "read only"
// is the same setting as "writable", seen from the other side.
std::string canonical_key(std::string_view name) {
    static const std::pair<const char*, const char*> synonyms[] = {
        {"hostsallow", "allowhosts"}, {"guestok", "public"},   {"createmask", "createmode"},
        {"writeable", "writable"},    {"writeok", "writable"}, {"readonly", "writable"},
        {"browsable", "browseable"},  {"directory", "path"},   {"printername", "printer"},
    };
    std::string key = folded(name);
    for (const auto& [alias, name_of] : synonyms)
        if (key == alias) return name_of;
    return key;
}

// "read only" and "writable" are one setting to Samba, seen from two sides.
void set_writable(const std::string& value, unsigned char& writable, unsigned char* read_only) {
    unsigned char w = writable;
    if (!parse_flag(value, w)) return;
    writable = w;
    if (read_only) *read_only = !w;
}

void set_read_only(const std::string& value, unsigned char& writable, unsigned char* read_only) {
    unsigned char r = 0;
    if (!parse_flag(value, r)) return;
    writable = !r;
    if (read_only) *read_only = r;
}

// A permission mask the writer writes and Samba takes: one to four octal digits.
bool octal_mask(std::string_view v) {
    return !v.empty() && v.size() <= 4 &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '7'; });
}

// The settings that [printers] and the share records both model; false for any other key.
// A printers record has no "read only" of its own: `read_only` is null for it.
template <typename Record>
bool section_setting(Record& r, unsigned char* read_only, const std::string& key,
                     const std::string& value) {
    if (key == "comment") {
        r.comment = value;
    } else if (key == "browseable" || key == "browsable") {
        parse_flag(value, r.browseable);
    } else if (key == "public" || key == "guestok") {
        parse_flag(value, r.bpublic);
    } else if (key == "writable" || key == "writeable" || key == "writeok") {
        set_writable(value, r.writable, read_only);
    } else if (key == "readonly") {
        set_read_only(value, r.writable, read_only);
    } else if (key == "printable") {
        parse_flag(value, r.printable);
    } else if (key == "createmode" || key == "createmask") {
        // A mask that is no octal number is ignored, and the section keeps what it had.
        if (octal_mask(value)) r.create_mode = value;
    } else {
        return false;
    }
    return true;
}

bool printers_setting(smb_printer_params& p, const std::string& key, const std::string& value) {
    return section_setting(p, nullptr, key, value);
}

// The settings a share record models ([homes] has no path, write list or printer); false
// for any other key.
bool share_setting(smb_share_params& s, bool homes, const std::string& key,
                   const std::string& value) {
    if (section_setting(s, &s.read_only, key, value)) return true;
    if (key == "validusers") {
        s.valid_users = value;
    } else if (homes) {
        return false;
    } else if (key == "path" || key == "directory") {
        s.path = value;
    } else if (key == "writelist") {
        s.write_list = value;
    } else if (key == "printer" || key == "printername") {
        s.printer = value;
    } else {
        return false;
    }
    return true;
}

// The modelled fields of `from` over those of `to`; `to` keeps its name and kept settings.
void take_share_fields(smb_share_params& to, const smb_share_params& from) {
    std::string name = std::move(to.name);
    smb_kept_settings kept = std::move(to.kept);
    to = from;
    to.name = std::move(name);
    to.kept = std::move(kept);
}

struct parser {
    section_kind kind = section_kind::global; // settings before any header are global
    size_t share = 0;                         // index into smb_all_shares for kind share
    // Shares already read, by lower-case name: a header naming one again continues it.
    std::unordered_map<std::string, size_t> by_name;
    // A share setting in [global] is the default of every section that follows: each new
    // section starts from these, as Samba's do.
    smb_share_params share_defaults;
    smb_printer_params printer_defaults;
    bool printers_seen = false, homes_seen = false;

    parser() {
        for (size_t i = 0; i < smb_all_shares.size(); ++i)
            by_name.emplace(lowered(smb_all_shares[i].name), i);
    }

    void header(std::string_view line) {
        // line[0] is '['; the name runs to the first ']', the rest of the line is ignored.
        size_t close = line.find(']', 1);
        if (close == std::string_view::npos) return;
        std::string_view name = line.substr(1, close - 1);
        std::string special = folded(name);
        if (special.empty()) {
            kind = section_kind::ignored;
        } else if (special == "global") {
            kind = section_kind::global;
        } else if (special == "printers") {
            kind = section_kind::printers;
            if (!printers_seen) {
                smb_kept_settings kept = std::move(smb_printers_section.kept);
                smb_printers_section = printer_defaults;
                smb_printers_section.kept = std::move(kept);
            }
            printers_seen = smb_printers_present = true;
        } else if (special == "homes") {
            kind = section_kind::homes;
            if (!homes_seen) {
                take_share_fields(smb_homes_section, share_defaults);
                smb_homes_section.path.clear(); // [homes] has none of these
                smb_homes_section.write_list.clear();
                smb_homes_section.printer.clear();
            }
            homes_seen = smb_homes_present = true;
        } else if (special == "tmp") {
            kind = section_kind::tmp;
            tmp_is_shared = 1;
            smb_tmp_section.read = true;
        } else {
            kind = section_kind::share;
            auto [it, added] = by_name.emplace(lowered(name), smb_all_shares.size());
            if (added) {
                smb_share_params record = share_defaults;
                record.name = std::string(name);
                smb_all_shares.push_back(std::move(record));
                smb_n_shares = static_cast<int>(smb_all_shares.size());
            }
            share = it->second;
        }
    }

    bool global_setting(const std::string& key, const std::string& value) {
        smb_global_params& g = smb_global_section;
        if (key == "allowhosts" || key == "hostsallow") {
            g.allow_hosts = value;
        } else if (key == "encryptpasswords") {
            parse_flag(value, g.encrypt_passwords);
        } else if (key == "loadprinters") {
            parse_flag(value, g.load_printers);
        } else if (key == "passwordserver") {
            g.password_server = value;
        } else if (key == "workgroup") {
            g.workgroup = value;
        } else if (key == "security") {
            return security(lowered(value));
        } else {
            // Kept where it stands, and the default of the sections that follow. [printers]
            // is never browseable unless it says so itself.
            share_setting(share_defaults, false, key, value);
            if (key != "browseable" && key != "browsable")
                printers_setting(printer_defaults, key, value);
            return false;
        }
        return true;
    }

    // The dialog's three levels are modelled; the others Samba knows are kept as they are,
    // and one it does not know is kept beside what was set before (Samba ignores it).
    static bool security(const std::string& level) {
        smb_global_params& g = smb_global_section;
        if (level == "user" || level == "share" || level == "server") {
            g.security_user = level == "user";
            g.security_share = level == "share";
            g.security_server = level == "server";
            return true;
        }
        if (level == "ads" || level == "domain" || level == "auto")
            g.security_user = g.security_share = g.security_server = 0;
        return false;
    }

    smb_kept_settings* kept_of_section() {
        switch (kind) {
        case section_kind::global:
            return &smb_global_section.kept;
        case section_kind::printers:
            return &smb_printers_section.kept;
        case section_kind::homes:
            return &smb_homes_section.kept;
        case section_kind::share:
            return &smb_all_shares[share].kept;
        case section_kind::tmp:
            return &smb_tmp_section.kept;
        case section_kind::ignored:
            break;
        }
        return nullptr;
    }

    void setting(std::string_view line) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        std::string key = folded(line.substr(0, eq));
        std::string value = value_of(line.substr(eq + 1));
        bool modelled = false;
        switch (kind) {
        case section_kind::global:
            modelled = global_setting(key, value);
            break;
        case section_kind::printers:
            modelled = printers_setting(smb_printers_section, key, value);
            break;
        case section_kind::homes:
            modelled = share_setting(smb_homes_section, true, key, value);
            break;
        case section_kind::share:
            modelled = share_setting(smb_all_shares[share], false, key, value);
            break;
        case section_kind::tmp: // kept whole: the model has no fields for it
        case section_kind::ignored:
            break;
        }
        if (modelled || key.empty()) return;
        if (smb_kept_settings* kept = kept_of_section())
            kept->push_back({std::string(trimmed(line.substr(0, eq))),
                             std::string(trimmed(line.substr(eq + 1)))});
    }

    void line(std::string_view raw) {
        // Samba's strings end at a NUL: the rest of the line is not seen.
        size_t nul = raw.find('\0');
        if (nul != std::string_view::npos) raw = raw.substr(0, nul);
        size_t b = 0;
        while (b < raw.size() && is_blank(raw[b]))
            ++b;
        std::string_view text = raw.substr(b);
        if (text.empty() || text[0] == ';' || text[0] == '#') return;
        if (text[0] == '[')
            header(text);
        else
            setting(text);
    }
};

bool is_comment(std::string_view line) {
    size_t b = 0;
    while (b < line.size() && is_blank(line[b]))
        ++b;
    return b < line.size() && (line[b] == ';' || line[b] == '#');
}

// A line that ends in "\" (blanks may follow) goes on in the next one: the backslash and
// the blanks after it are dropped. Returns whether it does, cutting them off.
bool strip_continuation(std::string& line) {
    size_t e = line.size();
    while (e > 0 && is_blank(line[e - 1]))
        --e;
    if (e == 0 || line[e - 1] != '\\') return false;
    line.resize(e - 1);
    return true;
}

} // namespace

void smb_reset_model() {
    smb_global_section = smb_global_params();
    smb_printers_section = smb_printer_params();
    smb_homes_section = smb_share_params();
    smb_all_shares.clear();
    smb_n_shares = 0;
    tmp_is_shared = 0;
    smb_tmp_section = smb_tmp_params();
    smb_printers_present = smb_homes_present = false;
    smb_conf_exists = 0;
    smb_is_running = 0;
}

void smb_parse_config(std::string_view text) {
    smb_global_section.from_file = true;
    parser p;
    std::string logical;
    bool continuing = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        bool ended = nl != std::string_view::npos;
        std::string_view physical = text.substr(pos, (ended ? nl : text.size()) - pos);
        pos = ended ? nl + 1 : text.size();

        // Carriage returns are not seen at all, wherever they stand.
        std::string piece;
        piece.reserve(physical.size());
        for (char c : physical)
            if (c != '\r') piece.push_back(c);

        if (!continuing) logical.clear();
        bool comment = !continuing && is_comment(piece);
        logical += piece;
        // Only a line with a line end can go on; a comment never does.
        continuing = ended && !comment && strip_continuation(logical);
        if (!continuing) p.line(logical);
    }
    if (continuing) p.line(logical);
}

bool smb_read_config_file(const std::string& path) {
    smb_reset_model();
    // Non-blocking, so a fifo in its place cannot hang the start-up; only a regular file
    // counts.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            smb_reset_model();
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    smb_conf_exists = 1;
    smb_parse_config(text);
    return true;
}

void read_smb_config() {
    smb_read_config_file(smb_conf_path);
    smb_note_read_state(smb_conf_path);
}

void scan_for_smb() {
    read_smb_config();
    int fd = open(smb_lock_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        smb_is_running = 1;
        close(fd);
    }
}

bool smb_names_equal(std::string_view a, std::string_view b) {
    return folded(a) == folded(b);
}

bool smb_reserved_name(std::string_view name) {
    std::string f = folded(name);
    return f == "global" || f == "printers" || f == "homes" || f == "tmp";
}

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

// A model string as the writer puts it in the file: cut at a NUL, line ends turned into
// blanks, no blanks around it and no "\" at its end (which would join the next line).
std::string written_value(std::string_view v) {
    size_t nul = v.find('\0');
    if (nul != std::string_view::npos) v = v.substr(0, nul);
    std::string s(v);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    for (;;) {
        std::string_view t = trimmed(s);
        if (!t.empty() && t.back() == '\\') t.remove_suffix(1);
        if (t.size() == s.size()) break;
        s = std::string(t);
    }
    return s;
}

} // namespace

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
            std::string written = value_of(written_value(path));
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

const char* yn(unsigned char flag) {
    return flag ? "yes" : "no";
}

namespace {

struct layout {
    std::string text;
    // The keys written so far in the section being written, as canonical_key gives them.
    std::vector<std::string> written;

    void section(std::string_view header) {
        written.clear();
        line(header);
    }
    void line(std::string_view l) {
        text += l;
        text += '\n';
    }
    void setting(std::string_view key, std::string_view value) {
        written.push_back(canonical_key(key));
        text += key;
        text += " = ";
        line(value);
    }
    void flag(std::string_view key, unsigned char f) { setting(key, yn(f)); }
    // A string setting, written only when something of it is left to write; or written
    // empty where the section would otherwise take a default of [global] that Samba gave
    // only the sections after it (the file's [global] came later than this section).
    void string(std::string_view key, const std::string& value,
                const std::string& inherited = std::string()) {
        std::string v = written_value(value);
        if (!v.empty() || !written_value(inherited).empty()) setting(key, v);
    }
    // Samba refuses the whole file over a mask it cannot read as octal. A section without
    // one of its own, before a [global] that set one, keeps Samba's own default.
    void mode(const std::string& value, const std::string& inherited = std::string()) {
        std::string v = written_value(value);
        if (!octal_mask(v) && !written_value(inherited).empty()) v = "0744";
        if (octal_mask(v)) setting("create mode", v);
    }
    // A line the writer puts in a new file. A file that set the parameter itself has its own
    // line here instead (the last, which is the one Samba takes); one that did not keeps
    // Samba's default.
    void fixed(std::string_view key, std::string_view value, const smb_global_params& g) {
        std::string k = canonical_key(key);
        const smb_kept_setting* own = nullptr;
        for (const smb_kept_setting& s : g.kept)
            if (canonical_key(s.name) == k) own = &s;
        if (own)
            setting(own->name, written_value(own->value));
        else if (!g.from_file)
            setting(key, value);
    }
    // A line written unless the file set the parameter itself (its own line then follows
    // with the kept ones).
    void fixed_if_unset(std::string_view key, std::string_view value,
                        const smb_kept_settings& kept) {
        std::string k = canonical_key(key);
        for (const smb_kept_setting& s : kept)
            if (canonical_key(s.name) == k) return;
        setting(key, value);
    }
    // The section's own settings beyond the model, but none that was just written from it.
    void kept(const smb_kept_settings& settings) {
        for (const smb_kept_setting& s : settings) {
            // The name as read: a "\" at its end is no continuation, " = " follows it.
            const std::string& name = s.name;
            if (name.empty() ||
                std::find(written.begin(), written.end(), canonical_key(name)) != written.end())
                continue;
            text += name;
            text += " = ";
            line(written_value(s.value));
        }
    }
};

std::string header_name(std::string_view name) {
    size_t nul = name.find('\0');
    if (nul != std::string_view::npos) name = name.substr(0, nul);
    std::string s(name);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

} // namespace

namespace {

// The share settings that [global] gives every section written after it. The model's records
// hold what Samba gave each section where the file had it: a section that stood before a
// [global] setting one of these did not get it, and must not get it from the written file.
smb_share_params global_share_defaults(const smb_global_params& g) {
    smb_share_params d;
    d.comment = d.path = d.valid_users = d.write_list = d.printer = d.create_mode = "";
    for (const smb_kept_setting& k : g.kept)
        share_setting(d, false, folded(k.name), value_of(k.value));
    return d;
}

} // namespace

std::string smb_config_text() {
    layout out;
    const smb_share_params inherited = global_share_defaults(smb_global_section);
    out.line("; smb.conf -- Configuration file for Samba SMB server.");
    out.line("; This file generated by quorvel");
    out.line("; You may wish to edit log file settings, etc. to suit");
    out.line("; your own needs.  Odds are good, though, that you should");
    out.line("; look at 'smbconfig' in the quorvel source distribution");
    out.line("; and adjust the function 'void write_smb_config()' so");
    out.line("; quorvel doesn't overwrite them when you make changes...");

    const smb_global_params& g = smb_global_section;
    out.section("[global]");
    out.string("allow hosts", g.allow_hosts);
    out.flag("encrypt passwords", g.encrypt_passwords);
    out.flag("load printers", g.load_printers);
    out.fixed("printing", "bsd", g);
    out.string("password server", g.password_server);
    out.string("workgroup", g.workgroup);
    // Samba has no share or server level any more: share-level access is user level with
    // unknown users mapped to the guest, and a server that checks passwords is a domain's.
    if (g.security_user) out.setting("security", "user");
    if (g.security_share) {
        out.setting("security", "user");
        out.setting("map to guest", "Bad User");
    }
    if (g.security_server) {
        out.setting("security", "domain");
        // A domain member maps the domain's users to ids: without a range Samba has none.
        out.fixed_if_unset("idmap config * : backend", "tdb", g.kept);
        out.fixed_if_unset("idmap config * : range", "3000-7999", g.kept);
    }
    out.fixed("log file", "/var/log/samba-log.%m", g);
    out.fixed("lock directory", "/var/lock/samba", g);
    out.kept(g.kept);
    out.line("");

    const smb_printer_params& p = smb_printers_section;
    if (!g.from_file || smb_printers_present) {
        out.section("[printers]");
        out.string("comment", p.comment, inherited.comment);
        out.flag("browseable", p.browseable);
        out.setting("printable", "yes");
        out.flag("public", p.bpublic);
        out.flag("writable", p.writable);
        out.mode(p.create_mode, inherited.create_mode);
        out.kept(p.kept);
        out.line("");
    }

    const smb_share_params& h = smb_homes_section;
    if (!g.from_file || smb_homes_present) {
        out.section("[homes]");
        out.string("comment", h.comment, inherited.comment);
        out.string("valid users", h.valid_users, inherited.valid_users);
        out.flag("browseable", h.browseable);
        out.setting("printable", "no");
        out.flag("public", h.bpublic);
        out.flag("writable", h.writable);
        out.flag("read only", h.read_only);
        out.mode(h.create_mode, inherited.create_mode);
        out.kept(h.kept);
        out.line("");
    }

    if (tmp_is_shared) {
        out.section("[tmp]");
        if (smb_tmp_section.read) {
            out.kept(smb_tmp_section.kept);
        } else {
            out.setting("comment", "Temporary file space");
            out.setting("path", "/tmp");
            out.setting("read only", "no");
            out.setting("public", "yes");
            out.setting("create mode", "0755");
        }
        out.line("");
    }

    size_t n = std::min(smb_all_shares.size(), static_cast<size_t>(std::max(smb_n_shares, 0)));
    for (size_t i = 0; i < n; ++i) {
        const smb_share_params& s = smb_all_shares[i];
        out.section("[" + header_name(s.name) + "]");
        out.string("comment", s.comment, inherited.comment);
        out.string("path", s.path, inherited.path);
        out.string("printer", s.printer, inherited.printer);
        out.string("valid users", s.valid_users, inherited.valid_users);
        out.string("write list", s.write_list, inherited.write_list);
        out.flag("browseable", s.browseable);
        out.flag("printable", s.printable);
        out.flag("public", s.bpublic);
        out.flag("writable", s.writable);
        out.flag("read only", s.read_only);
        out.mode(s.create_mode, inherited.create_mode);
        out.kept(s.kept);
        out.line("");
    }
    return out.text;
}

std::vector<std::string> smb_security_notes() {
    const smb_global_params& g = smb_global_section;
    std::vector<std::string> notes;
    if (g.security_share)
        notes.push_back("Samba has no share-level security: wrote \"security = user\" and "
                        "\"map to guest = Bad User\" instead");
    if (g.security_server)
        notes.push_back("Samba has no server-level security: wrote \"security = domain\" "
                        "instead");
    return notes;
}

std::string smb_dialog_refusal() {
    const smb_global_params& g = smb_global_section;
    if (g.security_server && !g.encrypt_passwords)
        return "nothing written: Server security needs Encrypt Passwords";
    return "";
}

namespace {

class fd_holder {
  public:
    explicit fd_holder(int fd = -1) : fd_(fd) {}
    ~fd_holder() { reset(); }
    fd_holder(const fd_holder&) = delete;
    fd_holder& operator=(const fd_holder&) = delete;
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Closes, reporting what close() found: a delayed write error shows up here.
    bool close_checked() {
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

// While the file is written, a write past the file size limit fails with EFBIG instead of
// ending the program by SIGXFSZ, so the old file stands.
class ignore_file_size_signal {
  public:
    ignore_file_size_signal() {
        struct sigaction ign = {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGXFSZ, &ign, &old_);
    }
    ~ignore_file_size_signal() { sigaction(SIGXFSZ, &old_, nullptr); }
    ignore_file_size_signal(const ignore_file_size_signal&) = delete;
    ignore_file_size_signal& operator=(const ignore_file_size_signal&) = delete;

  private:
    struct sigaction old_ = {};
};

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void sync_dir(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Follows `path` through symbolic links to the file they end in (which need not exist).
bool final_target(const std::string& path, std::string& out) {
    std::string cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(cur.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            out = cur;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = cur;
            return true;
        }
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = readlink(cur.c_str(), link.data(), link.size())) >= 0 &&
               static_cast<size_t>(n) == link.size())
            link.resize(link.size() * 2);
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        cur = (!link.empty() && link[0] == '/') ? link : dir_of(cur) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

struct file_owner {
    mode_t mode = 0644;
    uid_t uid = 0;
    gid_t gid = 0;
};

// A new file beside `path`, with the given mode and owner, holding `data` on disk.
// Its name is left in `temp`; on failure the file is gone again.
bool write_temp_beside(const std::string& path, const file_owner& owner, std::string_view data,
                       std::string& temp) {
    std::string name = dir_of(path) + "/." + base_of(path) + ".XXXXXX";
    fd_holder fd(mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat st;
    bool ok = fstat(fd.get(), &st) == 0 && fchmod(fd.get(), owner.mode) == 0;
    if (ok && (st.st_uid != owner.uid || st.st_gid != owner.gid))
        ok = fchown(fd.get(), owner.uid, owner.gid) == 0;
    ok = ok && write_all(fd.get(), data) && fsync(fd.get()) == 0;
    ok = fd.close_checked() && ok;
    if (!ok) {
        int saved = errno;
        unlink(name.c_str());
        errno = saved;
        return false;
    }
    temp = name;
    return true;
}

// Appends what is left to read of `fd` to `out`.
bool read_rest(int fd, std::string& out) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

bool read_whole(const std::string& path, std::string& out) {
    fd_holder fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0 && read_rest(fd.get(), out);
}

// Makes `backup` the old contents of `old`: a second name of the same file where the
// system allows it, else a copy. Either way the earlier backup is replaced in one rename.
bool keep_backup(const std::string& old, const file_owner& owner, bool copy,
                 const std::string& backup) {
    std::string temp;
    if (!copy) {
        for (int attempt = 0; attempt < 100 && temp.empty(); ++attempt) {
            std::string name = dir_of(backup) + "/." + base_of(backup) + "." +
                               std::to_string(getpid()) + "." + std::to_string(attempt);
            if (link(old.c_str(), name.c_str()) == 0) {
                temp = name;
            } else if (errno != EEXIST) {
                if (errno != EXDEV && errno != EPERM && errno != EMLINK) return false;
                copy = true;
                break;
            }
        }
        if (temp.empty() && !copy) {
            errno = EEXIST;
            return false;
        }
    }
    if (copy) {
        std::string data;
        if (!read_whole(old, data) || !write_temp_beside(backup, owner, data, temp)) return false;
    }
    if (rename(temp.c_str(), backup.c_str()) != 0) {
        int saved = errno;
        unlink(temp.c_str());
        errno = saved;
        return false;
    }
    return true;
}

} // namespace

bool smb_write_config_file(const std::string& target, const std::string& backup,
                           std::string& reason) {
    ignore_file_size_signal no_sigxfsz;
    std::string text = smb_config_text();
    auto fail = [&reason](const std::string& what, const std::string& temp) {
        reason = "cannot " + what + ": " + strerror(errno);
        if (!temp.empty()) {
            int saved = errno;
            unlink(temp.c_str());
            errno = saved;
        }
        return false;
    };
    const std::string writing = "write " + target, keeping = "keep " + backup;

    // A link in place of the file stays: the file it leads to is replaced.
    std::string real;
    if (!final_target(target, real)) return fail(writing, "");
    bool linked = real != target;
    struct stat st;
    bool exists = stat(real.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(writing, "");
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return fail(writing, "");
    }
    file_owner owner;
    if (exists) {
        owner.mode = st.st_mode & 07777;
        owner.uid = st.st_uid;
        owner.gid = st.st_gid;
    } else if (geteuid() != 0) {
        owner.uid = geteuid(); // only root can give a new file to root
        owner.gid = getegid();
    }

    // The old file is never renamed away: the backup is a second name or a copy of it, and
    // the new file replaces it in one rename, so /etc/smb.conf is always there.
    std::string temp;
    if (!write_temp_beside(real, owner, text, temp)) return fail(writing, "");
    if (exists && !keep_backup(real, owner, linked, backup)) return fail(keeping, temp);
    if (rename(temp.c_str(), real.c_str()) != 0) return fail(writing, temp);
    sync_dir(dir_of(real));
    if (exists && dir_of(backup) != dir_of(real)) sync_dir(dir_of(backup));
    return true;
}

namespace {

// What the file was when the model last met it (read or written): a change made by anyone
// else since then shows in one of these.
struct file_state {
    std::string path; // empty: the model was never read from a file
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    std::string text;
};

file_state last_seen;

bool same_state(const file_state& a, const file_state& b) {
    if (a.exists != b.exists) return false;
    if (!a.exists) return true;
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec &&
           a.text == b.text;
}

// The file at `path` as it is now. False when it cannot be told (it exists but cannot be
// read, or is no regular file).
bool current_state(const std::string& path, file_state& out) {
    out = file_state();
    out.path = path;
    fd_holder fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return errno == ENOENT;
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.exists = true;
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.size = st.st_size;
    out.mtime = st.st_mtim;
    return read_rest(fd.get(), out.text);
}

// Holds an exclusive lock on the file at `path` (on its directory while there is none), so
// that two copies of the program never write it at once. The file replaced under a lock is
// no longer the file at the path: the lock is taken again on the one that is.
class config_lock {
  public:
    explicit config_lock(const std::string& path) {
        std::string real;
        if (!final_target(path, real)) real = path;
        for (int attempt = 0; attempt < 500; ++attempt) {
            bool file = true;
            fd_ = open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
            if (fd_ < 0 && errno == ENOENT) {
                file = false;
                fd_ = open(dir_of(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            }
            if (fd_ < 0) return;
            if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                release();
                if (errno != EWOULDBLOCK) return;
                struct timespec pause = {0, 10 * 1000 * 1000};
                nanosleep(&pause, nullptr);
                continue;
            }
            struct stat held, now;
            bool now_exists = stat(real.c_str(), &now) == 0;
            if (file ? (now_exists && fstat(fd_, &held) == 0 && held.st_dev == now.st_dev &&
                        held.st_ino == now.st_ino)
                     : !now_exists) {
                locked_ = true;
                return;
            }
            release();
        }
        errno = EWOULDBLOCK;
    }
    ~config_lock() { release(); }
    config_lock(const config_lock&) = delete;
    config_lock& operator=(const config_lock&) = delete;
    bool locked() const { return locked_; }

  private:
    void release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        locked_ = false;
    }
    int fd_ = -1;
    bool locked_ = false;
};

// Everything a change of the Share dialogs can touch, to be put back when it fails.
struct model_snapshot {
    smb_global_params global = smb_global_section;
    smb_printer_params printers = smb_printers_section;
    smb_share_params homes = smb_homes_section;
    std::vector<smb_share_params> shares = smb_all_shares;
    int n_shares = smb_n_shares;
    int tmp = tmp_is_shared;
    smb_tmp_params tmp_section = smb_tmp_section;
    bool printers_present = smb_printers_present, homes_present = smb_homes_present;

    void restore() const {
        smb_global_section = global;
        smb_printers_section = printers;
        smb_homes_section = homes;
        smb_all_shares = shares;
        smb_n_shares = n_shares;
        tmp_is_shared = tmp;
        smb_tmp_section = tmp_section;
        smb_printers_present = printers_present;
        smb_homes_present = homes_present;
    }
};

// The model read afresh from what the file now holds; what start-up found stays as it was.
void reload_model(const file_state& now) {
    int exists = smb_conf_exists, running = smb_is_running;
    smb_reset_model();
    smb_conf_exists = exists;
    smb_is_running = running;
    if (now.exists) smb_parse_config(now.text);
}

void remember_written(const std::string& path) {
    file_state now;
    if (current_state(path, now)) last_seen = now;
}

} // namespace

void smb_note_read_state(const std::string& path) {
    if (!current_state(path, last_seen)) last_seen.path = path;
}

smb_outcome smb_commit_change(const std::string& target, const std::string& backup,
                              const std::function<std::string()>& change, bool refuse_if_changed) {
    smb_outcome out;
    config_lock lock(target);
    if (!lock.locked()) {
        out.message = "cannot lock " + target + ": " + strerror(errno);
        return out;
    }
    file_state now;
    bool known = current_state(target, now);
    if (!last_seen.path.empty() && last_seen.path == target && known &&
        !same_state(now, last_seen)) {
        reload_model(now);
        last_seen = now;
        out.reloaded = true;
        if (refuse_if_changed) {
            out.message = target + " was changed by someone else since it was read: nothing "
                                   "was written, and the dialog now shows the file as it is";
            return out;
        }
    }
    model_snapshot before;
    if (change) {
        std::string refusal = change();
        if (!refusal.empty()) {
            before.restore();
            out.message = refusal;
            return out;
        }
    }
    std::string reason;
    if (!smb_write_config_file(target, backup, reason)) {
        before.restore();
        out.message = reason;
        return out;
    }
    remember_written(target);
    out.written = true;
    return out;
}

smb_outcome smb_commit(int which, const std::function<std::string()>& change) {
    std::function<std::string()> pull = change;
    if (which == 0)
        pull = [&change] {
            smb_get_actual();
            std::string refusal = smb_dialog_refusal();
            if (!refusal.empty()) return refusal;
            return change ? change() : std::string();
        };
    smb_outcome out = smb_commit_change(smb_conf_path, smb_backup_path, pull, which == 0);
    if (!out.written) {
        fprintf(stderr, "quorvel: %s\n", out.message.c_str());
        return out;
    }
    for (const std::string& note : smb_security_notes())
        fprintf(stderr, "quorvel: %s\n", note.c_str());
    smb_restart();
    return out;
}

void write_smb_config(int which) {
    smb_outcome out = smb_commit(which, nullptr);
    if (!out.written) share_warning(nullptr, out.message);
}

namespace {

void share_warning_okCB(Widget w, XtPointer, XtPointer) {
    XtDestroyWidget(w);
}

// A window-manager close takes the question away without an answer.
void smb_restart_closeCB(Widget, XtPointer box, XtPointer) {
    XtDestroyWidget(static_cast<Widget>(box));
}

} // namespace

void share_warning(Widget over, const std::string& text) {
    XmStr message = XmStr::plain(text);
    ResourceList r;
    r.add(XmNmessageString, message.get())
        .add(XmNtitle, "quorvel: Can't do that")
        .add(XmNdeleteResponse, XmDESTROY);
    Widget box = XmCreateWarningDialog(over ? over : top_level, const_cast<char*>("smb_warning"),
                                       r.data(), r.size());
    // One answer: it has been read.
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, share_warning_okCB, nullptr);
    // Escape presses the hidden Cancel, which by itself would only hide the box.
    XtAddCallback(box, XmNcancelCallback, share_warning_okCB, nullptr);
    XtManageChild(box);
}

void smb_restart() {
    XmStr message = XmStr::lines("A new configuration has been saved as /etc/smb.conf.  The old\n"
                                 "configuration is in /etc/smb.conf.old.\n\n"
                                 "In order for these changes to take effect, you must restart the\n"
                                 "SMB daemons.  Do you wish to do that now?");
    XmStr restart = XmStr::lines("Restart");
    XmStr dont = XmStr::lines("Don't Restart");
    ResourceList r;
    r.add(XmNmessageString, message.get())
        .add(XmNokLabelString, restart.get())
        .add(XmNcancelLabelString, dont.get())
        .add(XmNwidth, 500)
        .add(XmNdeleteResponse, XmDO_NOTHING)
        .add(XmNtitle, "Restart SMB server?");
    Widget box =
        XmCreateQuestionDialog(top_level, const_cast<char*>("smb_rs_now"), r.data(), r.size());
    XtManageChild(box);
    XtAddCallback(box, XmNokCallback, smb_restart_okCB, nullptr);
    XtAddCallback(box, XmNcancelCallback, smb_restart_cancelCB, nullptr);
    Widget shell = XtParent(box);
    Atom delete_window =
        XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, delete_window, smb_restart_closeCB, box);
}

// Stop, a pause of five seconds, start: each step from the event loop, so the windows redraw
// and answer meanwhile.
void smb_restart_okCB(Widget w, XtPointer, XtPointer) {
    fputs("Restarting...\n", stderr);
    // The windows answer while the scripts run, and show the watch until the start has ended.
    busy_begin();
    XtDestroyWidget(w);
    XtAppContext loop = XtWidgetToApplicationContext(top_level);
    auto overdue = [](const std::string& message) { share_warning(nullptr, message); };
    run_init_script_watched(
        loop, smb_init_script, "stop", init_script_overdue_ms,
        [loop, overdue](bool) {
            after_pause(loop, 5000, [loop, overdue] {
                run_init_script_watched(
                    loop, smb_init_script, "start", init_script_overdue_ms,
                    [](bool) { busy_end(); }, overdue);
            });
        },
        overdue);
}

void smb_restart_cancelCB(Widget w, XtPointer, XtPointer) {
    XtDestroyWidget(w);
    fputs("OK, not restarting.\n", stderr);
}
