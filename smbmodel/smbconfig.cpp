#include "smbmodel/smbconfig.h"

#include "smbmodel/smbstate.h"
#include "smbmodel/smbsyntax.h"
#include "support/fdio.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

smb_global_params smb_global_section;
smb_printer_params smb_printers_section;
smb_share_params smb_homes_section;
std::vector<smb_share_params> smb_all_shares;
int smb_n_shares = 0;
int tmp_is_shared = 0;
smb_tmp_params smb_tmp_section;
smb_file_layout smb_file_order;
bool smb_printers_present = false, smb_homes_present = false;
int smb_conf_exists = 0;
int smb_is_running = 0;

namespace {

using smb_syntax::before_nul;
using smb_syntax::folded;
using smb_syntax::is_blank;
using smb_syntax::lowered;
using smb_syntax::octal_mask;
using smb_syntax::parameter;
using smb_syntax::parameter_of;
using smb_syntax::trimmed;
using smb_syntax::value_of;

const char smb_lock_path[] = "/var/lock/subsys/smb";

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

using section_kind = smb_section_kind;
using F = smb_field;

// A flag's line sets its field only when Samba takes its value.
F flag_setting(const std::string& value, unsigned char& flag, F field) {
    return parse_flag(value, flag) ? field : F::none;
}

// "read only" and "writable" are one setting to Samba, seen from two sides.
F set_writable(const std::string& value, unsigned char& writable, unsigned char* read_only) {
    unsigned char w = writable;
    if (!parse_flag(value, w)) return F::none;
    writable = w;
    if (read_only) *read_only = !w;
    return F::writable;
}

F set_read_only(const std::string& value, unsigned char& writable, unsigned char* read_only) {
    unsigned char r = 0;
    if (!parse_flag(value, r)) return F::none;
    writable = !r;
    if (read_only) *read_only = r;
    return F::writable;
}

// The settings that [printers] and the share records both model: the field a line sets, or
// none for any other key and for a value Samba would not take. A printers record has no
// "read only" of its own: `read_only` is null for it.
template <typename Record>
F section_setting(Record& r, unsigned char* read_only, const parameter& p,
                  const std::string& value) {
    const std::string& key = p.key;
    if (key == "comment") {
        r.comment = value;
        return F::comment;
    }
    if (key == "browseable") return flag_setting(value, r.browseable, F::browseable);
    if (key == "public") return flag_setting(value, r.bpublic, F::bpublic);
    if (key == "writable")
        return p.inverted ? set_read_only(value, r.writable, read_only)
                          : set_writable(value, r.writable, read_only);
    if (key == "printable") return flag_setting(value, r.printable, F::printable);
    if (key == "createmode") {
        // A mask that is no octal number is ignored, and the section keeps what it had.
        if (!octal_mask(value)) return F::none;
        r.create_mode = value;
        return F::create_mode;
    }
    return F::none;
}

F printers_setting(smb_printer_params& r, const parameter& p, const std::string& value) {
    return section_setting(r, nullptr, p, value);
}

// The settings a share record models ([homes] has no path, write list or printer).
F share_setting(smb_share_params& s, bool homes, const parameter& p, const std::string& value) {
    F f = section_setting(s, &s.read_only, p, value);
    if (f != F::none) return f;
    const std::string& key = p.key;
    if (key == "validusers") {
        s.valid_users = value;
        return F::valid_users;
    }
    if (homes) return F::none;
    if (key == "path") {
        s.path = value;
        return F::path;
    }
    if (key == "writelist") {
        s.write_list = value;
        return F::write_list;
    }
    if (key == "printer") {
        s.printer = value;
        return F::printer;
    }
    return F::none;
}

// The modelled fields of `from` over those of `to`; `to` keeps its name, its kept settings
// and its place in the file.
void take_share_fields(smb_share_params& to, const smb_share_params& from) {
    std::string name = std::move(to.name);
    smb_kept_settings kept = std::move(to.kept);
    int file_id = to.file_id;
    to = from;
    to.name = std::move(name);
    to.kept = std::move(kept);
    to.file_id = file_id;
    to.set_by_user = 0;
}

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

// Calls `line` with each logical line of `text`: carriage returns dropped, continuation lines
// joined.
template <typename Line> void each_line(std::string_view text, Line line) {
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
        if (!continuing) line(logical);
    }
    if (continuing) line(logical);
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

    // Included files are read where their line stands, as Samba reads them; their lines set
    // the model but are no lines of the file.
    bool follow_includes = false;
    bool placing = true;
    int include_depth = 0;

    parser() {
        for (size_t i = 0; i < smb_all_shares.size(); ++i)
            by_name.emplace(lowered(smb_all_shares[i].name), i);
    }

    // The section the lines read now belong to, in the file's layout.
    smb_file_section& placed() {
        std::vector<smb_file_section>& sections = smb_file_order.sections;
        if (sections.empty()) sections.emplace_back(); // lines before any header: [global]
        return sections.back();
    }

    void keep_line(std::string_view text, F field = F::none, std::string_view key = {}) {
        if (!placing) return;
        placed().lines.push_back({std::string(text), field, std::string(key)});
    }

    void header(std::string_view line) {
        // line[0] is '['; the name runs to the first ']', the rest of the line is ignored.
        size_t close = line.find(']', 1);
        if (close == std::string_view::npos) {
            keep_line(line); // Samba skips it; it stays where it was
            return;
        }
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
                record.file_id = static_cast<int>(smb_all_shares.size());
                smb_all_shares.push_back(std::move(record));
                smb_n_shares = static_cast<int>(smb_all_shares.size());
            }
            share = it->second;
        }
        if (!placing) return;
        smb_file_section placed_section;
        placed_section.kind = kind;
        placed_section.share_id = kind == section_kind::share ? static_cast<int>(share) : -1;
        placed_section.header = std::string(line);
        smb_file_order.sections.push_back(std::move(placed_section));
    }

    // The field the line sets; `also_kept` when the line is besides kept as a setting the
    // model has no field for.
    F global_setting(const parameter& p, const std::string& value, bool& also_kept) {
        smb_global_params& g = smb_global_section;
        const std::string& key = p.key;
        if (key == "allowhosts") {
            g.allow_hosts = value;
            return F::allow_hosts;
        }
        if (key == "encryptpasswords")
            return flag_setting(value, g.encrypt_passwords, F::encrypt_passwords);
        if (key == "loadprinters") return flag_setting(value, g.load_printers, F::load_printers);
        if (key == "passwordserver") {
            g.password_server = value;
            return F::password_server;
        }
        if (key == "workgroup") {
            g.workgroup = value;
            return F::workgroup;
        }
        if (key == "security") return security(lowered(value), also_kept);
        // Kept where it stands, and the default of the sections that follow. [printers] is
        // never browseable unless it says so itself.
        share_setting(share_defaults, false, p, value);
        if (key != "browseable") printers_setting(printer_defaults, p, value);
        return F::none;
    }

    // The dialog's three levels are modelled; the others Samba knows are kept as well (the
    // line is still the one a level chosen in the dialog replaces), and one it does not
    // know is kept beside what was set before (Samba ignores it).
    static F security(const std::string& level, bool& also_kept) {
        smb_global_params& g = smb_global_section;
        if (level == "user" || level == "share" || level == "server") {
            g.security_user = level == "user";
            g.security_share = level == "share";
            g.security_server = level == "server";
            return F::security;
        }
        if (level == "ads" || level == "domain" || level == "auto") {
            g.security_user = g.security_share = g.security_server = 0;
            also_kept = true;
            return F::security;
        }
        return F::none;
    }

    // "copy = NAME" gives the section what the share NAME, read before it, holds so far;
    // the lines after it may change it again. The line itself is kept in its place.
    void copy_section(const std::string& value) {
        if (kind != section_kind::share && kind != section_kind::homes) return;
        auto it = by_name.find(lowered(value));
        if (it == by_name.end() || (kind == section_kind::share && it->second == share)) return;
        const smb_share_params from = smb_all_shares[it->second];
        if (kind == section_kind::share) {
            take_share_fields(smb_all_shares[share], from);
        } else {
            take_share_fields(smb_homes_section, from);
            smb_homes_section.path.clear(); // [homes] has none of these
            smb_homes_section.write_list.clear();
            smb_homes_section.printer.clear();
        }
    }

    // A file named by an absolute path without substitutions (Samba's %m and the like name
    // a file per client, which no one file stands for), read where the line stands.
    void include(const std::string& path) {
        if (!follow_includes || path.empty() || path[0] != '/' ||
            path.find('%') != std::string::npos || include_depth >= 16)
            return;
        struct stat st;
        FdHolder fd = open_regular_file(path, st);
        std::string text;
        if (!fd || !read_rest(fd.get(), text)) return;
        bool was_placing = placing;
        placing = false;
        ++include_depth;
        each_line(text, [this](std::string_view l) { line(l); });
        --include_depth;
        placing = was_placing;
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
        if (eq == std::string_view::npos) {
            keep_line(line); // Samba skips it; it stays where it was
            return;
        }
        const parameter p = parameter_of(line.substr(0, eq));
        const std::string& key = p.key;
        std::string value = value_of(line.substr(eq + 1));
        F field = F::none;
        bool also_kept = false;
        if (key == "copy") copy_section(value);
        if (key == "include") include(value);
        switch (kind) {
        case section_kind::global:
            field = global_setting(p, value, also_kept);
            break;
        case section_kind::printers:
            field = printers_setting(smb_printers_section, p, value);
            break;
        case section_kind::homes:
            field = share_setting(smb_homes_section, true, p, value);
            break;
        case section_kind::share:
            field = share_setting(smb_all_shares[share], false, p, value);
            break;
        case section_kind::tmp: // kept whole: the model has no fields for it
        case section_kind::ignored:
            break;
        }
        keep_line(line, field, trimmed(line.substr(0, eq)));
        if ((field != F::none && !also_kept) || key.empty()) return;
        if (smb_kept_settings* kept = kept_of_section())
            kept->push_back({std::string(trimmed(line.substr(0, eq))),
                             std::string(trimmed(line.substr(eq + 1)))});
    }

    void line(std::string_view raw) {
        // Samba's strings end at a NUL: the rest of the line is not seen.
        raw = before_nul(raw);
        size_t b = 0;
        while (b < raw.size() && is_blank(raw[b]))
            ++b;
        std::string_view text = trimmed(raw.substr(b));
        if (text.empty() || text[0] == ';' || text[0] == '#') return;
        if (text[0] == '[')
            header(text);
        else
            setting(text);
    }
};

} // namespace

void smb_reset_model() {
    smb_global_section = smb_global_params();
    smb_printers_section = smb_printer_params();
    smb_homes_section = smb_share_params();
    smb_all_shares.clear();
    smb_n_shares = 0;
    tmp_is_shared = 0;
    smb_tmp_section = smb_tmp_params();
    smb_file_order = smb_file_layout();
    smb_printers_present = smb_homes_present = false;
    smb_conf_exists = 0;
    smb_is_running = 0;
}

void smb_parse_config(std::string_view text, bool follow_includes) {
    smb_global_section.from_file = true;
    parser p;
    p.follow_includes = follow_includes;
    each_line(text, [&p](std::string_view l) { p.line(l); });
    // What the file gave, for the writer to tell what the dialogs changed since.
    smb_file_order.global = smb_global_section;
    smb_file_order.printers = smb_printers_section;
    smb_file_order.homes = smb_homes_section;
    smb_file_order.shares = smb_all_shares;
}

bool smb_read_config_file(const std::string& path) {
    smb_reset_model();
    // Non-blocking, so a fifo in its place cannot hang the start-up; only a regular file
    // counts.
    struct stat st;
    FdHolder fd = open_regular_file(path, st);
    if (!fd) return false;
    std::string text;
    if (!read_rest(fd.get(), text)) {
        smb_reset_model();
        return false;
    }
    smb_conf_exists = 1;
    smb_parse_config(text, true);
    return true;
}

void read_smb_config() {
    smb_read_config_file(smb_conf_path);
    smb_note_read_state(smb_conf_path);
}

void scan_for_smb() {
    read_smb_config();
    if (open_nonblocking(smb_lock_path)) smb_is_running = 1;
}

bool smb_names_equal(std::string_view a, std::string_view b) {
    return folded(a) == folded(b);
}

bool smb_reserved_name(std::string_view name) {
    std::string f = folded(name);
    return f == "global" || f == "printers" || f == "homes" || f == "tmp";
}

smb_share_params smb_global_share_defaults(const smb_global_params& g) {
    smb_share_params d;
    d.comment = d.path = d.valid_users = d.write_list = d.printer = d.create_mode = "";
    for (const smb_kept_setting& k : g.kept)
        share_setting(d, false, parameter_of(k.name), value_of(k.value));
    return d;
}

smb_field_set smb_global_share_fields(const smb_global_params& g) {
    smb_field_set set = 0;
    smb_share_params scratch;
    for (const smb_kept_setting& k : g.kept)
        set |= smb_bit(share_setting(scratch, false, parameter_of(k.name), value_of(k.value)));
    return set & ~smb_bit(F::none);
}
