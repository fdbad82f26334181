#include "sharing/smbwrite.h"

#include "sharing/smbconfig.h"
#include "sharing/smbshare.h"
#include "sharing/smbsyntax.h"
#include "support/fdio.h"
#include "support/paths.h"
#include "support/safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

namespace {

using smb_syntax::before_nul;
using smb_syntax::blank_line_ends;
using smb_syntax::folded;
using smb_syntax::octal_mask;
using smb_syntax::written_value;

const char smb_backup_path[] = "/etc/smb.conf.old";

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

} // namespace

const char* yn(unsigned char flag) {
    return flag ? "yes" : "no";
}

std::string smb_config_text() {
    layout out;
    const smb_share_params inherited = smb_global_share_defaults(smb_global_section);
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
        out.share_end(h, inherited);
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
        out.share_end(s, inherited);
    }
    return out.text;
}

bool smb_write_config_file(const std::string& target, const std::string& backup,
                           std::string& reason) {
    return replace_file_keeping_backup(target, backup, smb_config_text(), reason);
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
    struct stat st;
    FdHolder fd = open_regular_file(path, st);
    if (!fd) return errno == ENOENT;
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
