#include "smbmodel/smbwrite.h"

#include "smbmodel/smbconfig.h"
#include "smbmodel/smbstate.h"
#include "smbmodel/smbsyntax.h"
#include "support/fdio.h"
#include "support/paths.h"
#include "support/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

namespace {

using smb_syntax::before_nul;
using smb_syntax::blank_line_ends;
using smb_syntax::folded;
using smb_syntax::octal_mask;
using smb_syntax::written_value;

// The key a parameter name stands for, synonyms folded into one: what the writer compares
// so that a kept setting never repeats one it has just written from the model. "read only"
// is the same setting as "writable", seen from the other side.
std::string canonical_key(std::string_view name) {
    return smb_syntax::parameter_of(name).key;
}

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
    // How [homes] and every share end: access, mask, their own settings and a blank line.
    void share_end(const smb_share_params& s, const smb_share_params& inherited) {
        flag("public", s.bpublic);
        flag("writable", s.writable);
        flag("read only", s.read_only);
        mode(s.create_mode, inherited.create_mode);
        kept(s.kept);
        line("");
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
    return blank_line_ends(before_nul(name));
}

// The header line of the share `name`, "[name]". Appended piece by piece: GCC 12 warns
// falsely (-Wrestrict) on "[" + a temporary string in an optimized build.
std::string section_header(std::string_view name) {
    std::string header = "[";
    header += header_name(name);
    header += ']';
    return header;
}

void fixed_tmp(layout& out) {
    out.section("[tmp]");
    out.setting("comment", "Temporary file space");
    out.setting("path", "/tmp");
    out.setting("read only", "no");
    out.setting("public", "yes");
    out.setting("create mode", "0755");
    out.line("");
}

void header_comment(layout& out) {
    out.line("; smb.conf -- Configuration file for Samba SMB server.");
    out.line("; This file generated by quorvel");
    out.line("; You may wish to edit log file settings, etc. to suit");
    out.line("; your own needs.  Odds are good, though, that you should");
    out.line("; look at 'smbconfig' in the quorvel source distribution");
    out.line("; and adjust the function 'void write_smb_config()' so");
    out.line("; quorvel doesn't overwrite them when you make changes...");
}

using F = smb_field;

bool same_security(const smb_global_params& a, const smb_global_params& b) {
    return a.security_user == b.security_user && a.security_share == b.security_share &&
           a.security_server == b.security_server;
}

// The security level goes into the file from the model: always for a model of no file, and
// for one read from a file when a toggle changed it.
bool security_rewritten() {
    const smb_global_params& g = smb_global_section;
    return !g.from_file || !same_security(g, smb_file_order.global);
}

std::vector<std::string> smb_security_notes() {
    const smb_global_params& g = smb_global_section;
    std::vector<std::string> notes;
    if (!security_rewritten()) return notes;
    if (g.security_share)
        notes.push_back("Samba has no share-level security: wrote \"security = user\" and "
                        "\"map to guest = Bad User\" instead");
    if (g.security_server)
        notes.push_back("Samba has no server-level security: wrote \"security = domain\" "
                        "instead");
    return notes;
}

// ---- A model read from a file: its sections and lines stay in their places ----

// The record a section of the file stands for, as the model holds it now and as the file
// gave it.
struct placed_record {
    smb_section_kind kind = smb_section_kind::ignored;
    const smb_share_params* share = nullptr; // [homes] or a share; null when gone
    const smb_share_params* share_base = nullptr;
};

bool read_only_of(const smb_share_params& s, const smb_share_params& base) {
    // "read only" and "writable" are one setting; the one a dialog changed tells.
    if (s.read_only != base.read_only) return s.read_only;
    if (s.writable != base.writable) return !s.writable;
    return s.read_only;
}

bool read_only_of(const smb_printer_params& p, const smb_printer_params&) {
    return !p.writable;
}

// The value a section's line for `f` is written with (under its name `key`), or nothing when
// no line is to be written: a mask Samba cannot read.
template <typename Record>
std::optional<std::string> section_value(const Record& r, const Record& base, F f,
                                         std::string_view key) {
    switch (f) {
    case F::comment:
        return written_value(r.comment);
    case F::browseable:
        return std::string(yn(r.browseable));
    case F::bpublic:
        return std::string(yn(r.bpublic));
    case F::printable:
        return std::string(yn(r.printable));
    case F::writable: {
        bool read_only = read_only_of(r, base);
        return std::string(yn(smb_syntax::parameter_of(key).inverted ? read_only : !read_only));
    }
    case F::create_mode: {
        std::string v = written_value(r.create_mode);
        if (!octal_mask(v)) return std::nullopt;
        return v;
    }
    default:
        break;
    }
    if constexpr (std::is_same_v<Record, smb_share_params>) {
        switch (f) {
        case F::path:
            return written_value(r.path);
        case F::valid_users:
            return written_value(r.valid_users);
        case F::write_list:
            return written_value(r.write_list);
        case F::printer:
            return written_value(r.printer);
        default:
            break;
        }
    }
    return std::nullopt;
}

template <typename Record> bool section_changed(const Record& r, const Record& base, F f) {
    if (f == F::writable) return read_only_of(r, base) != read_only_of(base, base);
    return section_value(r, base, f, "") != section_value(base, base, f, "");
}

std::optional<std::string> global_value(const smb_global_params& g, F f) {
    switch (f) {
    case F::allow_hosts:
        return written_value(g.allow_hosts);
    case F::encrypt_passwords:
        return std::string(yn(g.encrypt_passwords));
    case F::load_printers:
        return std::string(yn(g.load_printers));
    case F::password_server:
        return written_value(g.password_server);
    case F::workgroup:
        return written_value(g.workgroup);
    default:
        return std::nullopt;
    }
}

// The names a setting the file did not have is written under.
const char* field_key(F f) {
    switch (f) {
    case F::allow_hosts:
        return "allow hosts";
    case F::encrypt_passwords:
        return "encrypt passwords";
    case F::load_printers:
        return "load printers";
    case F::password_server:
        return "password server";
    case F::workgroup:
        return "workgroup";
    case F::security:
        return "security";
    case F::comment:
        return "comment";
    case F::path:
        return "path";
    case F::valid_users:
        return "valid users";
    case F::write_list:
        return "write list";
    case F::printer:
        return "printer";
    case F::browseable:
        return "browseable";
    case F::bpublic:
        return "public";
    case F::writable:
        return "read only";
    case F::printable:
        return "printable";
    case F::create_mode:
        return "create mode";
    case F::none:
        break;
    }
    return "";
}

const F global_fields[] = {F::allow_hosts,     F::encrypt_passwords, F::load_printers,
                           F::password_server, F::workgroup,         F::security};
const F printer_fields[] = {F::comment,  F::browseable, F::bpublic,
                            F::writable, F::printable,  F::create_mode};
const F homes_fields[] = {F::comment, F::valid_users, F::browseable,
                          F::bpublic, F::writable,    F::create_mode};
const F share_fields[] = {F::comment,    F::path,      F::printer, F::valid_users, F::write_list,
                          F::browseable, F::printable, F::bpublic, F::writable,    F::create_mode};

struct in_place_writer {
    layout& out;
    const smb_file_layout& file = smb_file_order;
    const smb_global_params& g = smb_global_section;
    const smb_global_params& g_base = smb_file_order.global;

    // The security lines of the level the dialog chose. Samba has no share or server level
    // any more: share-level access is user level with unknown users mapped to the guest,
    // and a server that checks passwords is a domain's.
    void security_lines() {
        if (g.security_user) out.setting("security", "user");
        if (g.security_share) {
            out.setting("security", "user");
            // Where the file maps guests itself, its line takes the new value in its place.
            if (!file_sets_global("maptoguest")) out.setting("map to guest", "Bad User");
        }
        if (g.security_server) {
            out.setting("security", "domain");
            // A domain member maps the domain's users to ids: without a range Samba has none.
            out.fixed_if_unset("idmap config * : backend", "tdb", g.kept);
            out.fixed_if_unset("idmap config * : range", "3000-7999", g.kept);
        }
    }

    bool file_sets_global(std::string_view folded_key) const {
        for (const smb_file_section& s : file.sections)
            if (s.kind == smb_section_kind::global)
                for (const smb_file_line& l : s.lines)
                    if (folded(l.key) == folded_key) return true;
        return false;
    }

    bool global_changed(F f) const {
        if (f == F::security) return !same_security(g, g_base);
        return global_value(g, f) != global_value(g_base, f);
    }

    void global_line(const smb_file_line& l, bool last) {
        if (last && l.field == F::security) {
            if (global_changed(F::security))
                security_lines();
            else
                out.line(written_value(l.text));
        } else if (last && l.field != F::none && global_changed(l.field)) {
            out.setting(l.key, *global_value(g, l.field));
        } else if (l.field == F::none && folded(l.key) == "maptoguest" && g.security_share &&
                   global_changed(F::security)) {
            out.setting(l.key, "Bad User");
        } else {
            out.line(written_value(l.text));
        }
    }

    void global_end(smb_field_set in_file) {
        for (F f : global_fields) {
            if ((in_file & smb_bit(f)) || !global_changed(f)) continue;
            if (f == F::security)
                security_lines();
            else
                out.setting(field_key(f), *global_value(g, f));
        }
    }

    template <typename Record>
    void record_line(const Record& r, const Record& base, const smb_file_line& l, bool last) {
        if (!last || l.field == F::none || !section_changed(r, base, l.field)) {
            out.line(written_value(l.text));
        } else if (std::optional<std::string> v = section_value(r, base, l.field, l.key)) {
            out.setting(l.key, *v);
        }
    }

    template <typename Record, size_t N>
    void record_end(const Record& r, const Record& base, const F (&fields)[N],
                    smb_field_set in_file) {
        for (F f : fields) {
            if ((in_file & smb_bit(f)) || !section_changed(r, base, f)) continue;
            if (std::optional<std::string> v = section_value(r, base, f, field_key(f)))
                out.setting(field_key(f), *v);
        }
    }

    placed_record record_of(const smb_file_section& s) const {
        placed_record r;
        r.kind = s.kind;
        if (s.kind == smb_section_kind::homes) {
            r.share = &smb_homes_section;
            r.share_base = &file.homes;
        } else if (s.kind == smb_section_kind::share) {
            for (const smb_share_params& share : smb_all_shares)
                if (share.file_id == s.share_id) r.share = &share;
            if (s.share_id >= 0 && static_cast<size_t>(s.share_id) < file.shares.size())
                r.share_base = &file.shares[static_cast<size_t>(s.share_id)];
            if (!r.share_base) r.share = nullptr;
        }
        return r;
    }

    bool written(const smb_file_section& s, const placed_record& r) const {
        switch (s.kind) {
        case smb_section_kind::share:
            return r.share != nullptr;
        case smb_section_kind::tmp:
            // A [tmp] turned off and on again is the fixed block, written with the new ones.
            return tmp_is_shared && smb_tmp_section.read;
        default:
            return true;
        }
    }

    // One identity per record: its kind and, for a share, its id.
    static long record_key(const smb_file_section& s) {
        return static_cast<long>(s.kind) * 1000000000L + s.share_id;
    }

    void write() {
        const std::vector<smb_file_section>& sections = file.sections;
        // Where each record's last section stands, and which line of it holds the last of
        // each field: that line is the one Samba takes, and the one a change is written on.
        std::map<long, size_t> last_section;
        std::map<std::pair<long, F>, std::pair<size_t, size_t>> last_line;
        std::map<long, smb_field_set> in_file;
        bool has_global = false, has_printers = false, has_homes = false;
        for (size_t si = 0; si < sections.size(); ++si) {
            const smb_file_section& s = sections[si];
            long key = record_key(s);
            last_section[key] = si;
            has_global |= s.kind == smb_section_kind::global;
            has_printers |= s.kind == smb_section_kind::printers;
            has_homes |= s.kind == smb_section_kind::homes;
            for (size_t li = 0; li < s.lines.size(); ++li) {
                F f = s.lines[li].field;
                if (f == F::none) continue;
                last_line[{key, f}] = {si, li};
                in_file[key] |= smb_bit(f);
            }
        }

        if (!has_global) {
            layout settings;
            in_place_writer w{settings};
            w.global_end(0);
            if (!settings.text.empty()) {
                out.section("[global]");
                out.text += settings.text;
                out.line("");
            }
        }

        for (size_t si = 0; si < sections.size(); ++si) {
            const smb_file_section& s = sections[si];
            placed_record r = record_of(s);
            if (!written(s, r)) continue;
            long key = record_key(s);
            if (!s.header.empty()) out.section(written_value(s.header));
            for (size_t li = 0; li < s.lines.size(); ++li) {
                const smb_file_line& l = s.lines[li];
                auto at = last_line.find({key, l.field});
                bool last = at != last_line.end() && at->second == std::make_pair(si, li);
                switch (s.kind) {
                case smb_section_kind::global:
                    global_line(l, last);
                    break;
                case smb_section_kind::printers:
                    record_line(smb_printers_section, file.printers, l, last);
                    break;
                case smb_section_kind::homes:
                case smb_section_kind::share:
                    record_line(*r.share, *r.share_base, l, last);
                    break;
                default:
                    out.line(written_value(l.text));
                    break;
                }
            }
            if (last_section[key] == si) {
                smb_field_set set = in_file[key];
                if (s.kind == smb_section_kind::global) global_end(set);
                if (s.kind == smb_section_kind::printers)
                    record_end(smb_printers_section, file.printers, printer_fields, set);
                if (s.kind == smb_section_kind::homes)
                    record_end(*r.share, *r.share_base, homes_fields, set);
                if (s.kind == smb_section_kind::share)
                    record_end(*r.share, *r.share_base, share_fields, set);
            }
            out.line("");
        }

        new_sections(has_printers, has_homes);
    }

    // The sections the file did not have, after all of its own: [printers] and [homes] that a
    // dialog changed, a [tmp] turned on, and the shares added.
    void new_sections(bool has_printers, bool has_homes) {
        if (!has_printers && smb_printers_present) {
            out.section("[printers]");
            // Samba takes a [printers] without a spool directory offline.
            out.setting("path", "/var/spool/samba");
            out.setting("printable", "yes");
            smb_printer_params printers = smb_printers_section;
            printers.printable = file.printers.printable;
            record_end(printers, file.printers, printer_fields, 0);
            out.line("");
        }
        if (!has_homes && smb_homes_present) {
            out.section("[homes]");
            record_end(smb_homes_section, file.homes, homes_fields, 0);
            out.line("");
        }
        if (tmp_is_shared && !smb_tmp_section.read) fixed_tmp(out);
        const smb_field_set from_global = smb_global_share_fields(g);
        const smb_share_params defaults;
        for (const smb_share_params& share : smb_all_shares) {
            if (share.file_id >= 0) continue;
            out.section(section_header(share.name));
            for (F f : share_fields) {
                std::optional<std::string> v = section_value(share, defaults, f, field_key(f));
                if (!v || v->empty()) continue;
                // A setting the user left alone is [global]'s where [global] has one.
                bool flag =
                    f == F::browseable || f == F::printable || f == F::bpublic || f == F::writable;
                if (flag && !(share.set_by_user & smb_bit(f)) && (from_global & smb_bit(f)))
                    continue;
                out.setting(field_key(f), *v);
            }
            out.line("");
        }
    }
};

} // namespace

const char* yn(unsigned char flag) {
    return flag ? "yes" : "no";
}

namespace {

// A model not read from any file: every section in the program's own layout.
std::string fresh_config_text() {
    layout out;
    const smb_share_params inherited = smb_global_share_defaults(smb_global_section);
    header_comment(out);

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
    out.section("[printers]");
    out.string("comment", p.comment, inherited.comment);
    out.flag("browseable", p.browseable);
    out.setting("printable", "yes");
    out.flag("public", p.bpublic);
    out.flag("writable", p.writable);
    out.mode(p.create_mode, inherited.create_mode);
    out.kept(p.kept);
    out.line("");

    const smb_share_params& h = smb_homes_section;
    out.section("[homes]");
    out.string("comment", h.comment, inherited.comment);
    out.string("valid users", h.valid_users, inherited.valid_users);
    out.flag("browseable", h.browseable);
    out.setting("printable", "no");
    out.share_end(h, inherited);

    if (tmp_is_shared) fixed_tmp(out);

    size_t n = std::min(smb_all_shares.size(), static_cast<size_t>(std::max(smb_n_shares, 0)));
    for (size_t i = 0; i < n; ++i) {
        const smb_share_params& s = smb_all_shares[i];
        out.section(section_header(s.name));
        out.string("comment", s.comment, inherited.comment);
        out.string("path", s.path, inherited.path);
        out.string("printer", s.printer, inherited.printer);
        out.string("valid users", s.valid_users, inherited.valid_users);
        out.string("write list", s.write_list, inherited.write_list);
        out.flag("browseable", s.browseable);
        out.flag("printable", s.printable);
        out.share_end(s, inherited);
    }
    return out.text;
}

} // namespace

std::string smb_config_text() {
    if (!smb_global_section.from_file) return fresh_config_text();
    layout out;
    header_comment(out);
    in_place_writer{out}.write();
    return out.text;
}

bool smb_write_config_file(const std::string& target, const std::string& backup,
                           std::string& reason) {
    return replace_file_keeping_backup(target, backup, smb_config_text(), reason);
}

namespace {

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
            fd_ = open_nonblocking(real);
            if (!fd_ && errno == ENOENT) {
                file = false;
                fd_ = FdHolder(
                    open(lexical_parent(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            }
            if (!fd_) return;
            if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
                release();
                if (errno != EWOULDBLOCK) return;
                struct timespec pause = {0, 10 * 1000 * 1000};
                nanosleep(&pause, nullptr);
                continue;
            }
            struct stat held, now;
            bool now_exists = stat(real.c_str(), &now) == 0;
            if (file ? (now_exists && fstat(fd_.get(), &held) == 0 && held.st_dev == now.st_dev &&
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
        fd_.reset();
        locked_ = false;
    }
    FdHolder fd_;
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
void reload_model(const smb_file_state& now) {
    int exists = smb_conf_exists, running = smb_is_running;
    smb_reset_model();
    smb_conf_exists = exists;
    smb_is_running = running;
    if (now.exists) smb_parse_config(now.text, true);
}

void remember_written(const std::string& path) {
    smb_file_state now;
    if (smb_current_state(path, now)) smb_note_state(now);
}

} // namespace

smb_outcome smb_commit_change(const std::string& target, const std::string& backup,
                              const std::function<std::string()>& change, bool refuse_if_changed) {
    smb_outcome out;
    config_lock lock(target);
    if (!lock.locked()) {
        out.message = "cannot lock " + target + ": " + strerror(errno);
        return out;
    }
    smb_file_state now;
    bool known = smb_current_state(target, now);
    const smb_file_state& seen = smb_last_seen_state();
    if (!seen.path.empty() && seen.path == target && known && !smb_same_state(now, seen)) {
        reload_model(now);
        smb_note_state(now);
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
    out.notes = smb_security_notes();
    return out;
}
