#include "sharing/smbconfig.h"

#include "browser/main.h"
#include "sharing/smbshare.h"
#include "support/childproc.h"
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
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

smb_global_params smb_global_section;
smb_printer_params smb_printers_section;
smb_share_params smb_homes_section;
std::vector<smb_share_params> smb_all_shares;
int smb_n_shares = 0;
int tmp_is_shared = 0;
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

struct parser {
    section_kind kind = section_kind::global; // settings before any header are global
    size_t share = 0;                         // index into smb_all_shares for kind share
    // Shares already read, by lower-case name: a header naming one again continues it.
    std::unordered_map<std::string, size_t> by_name;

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
        } else if (special == "homes") {
            kind = section_kind::homes;
        } else if (special == "tmp") {
            kind = section_kind::tmp;
            tmp_is_shared = 1;
        } else {
            kind = section_kind::share;
            auto [it, added] = by_name.emplace(lowered(name), smb_all_shares.size());
            if (added) {
                smb_share_params record;
                record.name = std::string(name);
                smb_all_shares.push_back(std::move(record));
                smb_n_shares = static_cast<int>(smb_all_shares.size());
            }
            share = it->second;
        }
    }

    void global_setting(const std::string& key, const std::string& value) {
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
            std::string level = lowered(value);
            g.security_user = level == "user";
            g.security_share = level == "share";
            g.security_server = level == "server";
        }
    }

    // "read only" and "writable" are one setting to Samba, seen from two sides.
    static void set_writable(const std::string& value, unsigned char& writable,
                             unsigned char* read_only) {
        unsigned char w = writable;
        if (!parse_flag(value, w)) return;
        writable = w;
        if (read_only) *read_only = !w;
    }

    static void set_read_only(const std::string& value, unsigned char& writable,
                              unsigned char* read_only) {
        unsigned char r = 0;
        if (!parse_flag(value, r)) return;
        writable = !r;
        if (read_only) *read_only = r;
    }

    void printers_setting(const std::string& key, const std::string& value) {
        smb_printer_params& p = smb_printers_section;
        if (key == "comment") {
            p.comment = value;
        } else if (key == "browseable" || key == "browsable") {
            parse_flag(value, p.browseable);
        } else if (key == "public" || key == "guestok") {
            parse_flag(value, p.bpublic);
        } else if (key == "writable" || key == "writeable" || key == "writeok") {
            set_writable(value, p.writable, nullptr);
        } else if (key == "readonly") {
            set_read_only(value, p.writable, nullptr);
        } else if (key == "printable") {
            parse_flag(value, p.printable);
        } else if (key == "createmode" || key == "createmask") {
            p.create_mode = value;
        }
    }

    static void share_setting(smb_share_params& s, bool homes, const std::string& key,
                              const std::string& value) {
        if (key == "comment") {
            s.comment = value;
        } else if (key == "browseable" || key == "browsable") {
            parse_flag(value, s.browseable);
        } else if (key == "public" || key == "guestok") {
            parse_flag(value, s.bpublic);
        } else if (key == "writable" || key == "writeable" || key == "writeok") {
            set_writable(value, s.writable, &s.read_only);
        } else if (key == "readonly") {
            set_read_only(value, s.writable, &s.read_only);
        } else if (key == "printable") {
            parse_flag(value, s.printable);
        } else if (key == "createmode" || key == "createmask") {
            s.create_mode = value;
        } else if (key == "validusers") {
            s.valid_users = value;
        } else if (homes) {
            return;
        } else if (key == "path" || key == "directory") {
            s.path = value;
        } else if (key == "writelist") {
            s.write_list = value;
        } else if (key == "printer" || key == "printername") {
            s.printer = value;
        }
    }

    void setting(std::string_view line) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        std::string key = folded(line.substr(0, eq));
        std::string value = value_of(line.substr(eq + 1));
        switch (kind) {
        case section_kind::global:
            global_setting(key, value);
            break;
        case section_kind::printers:
            printers_setting(key, value);
            break;
        case section_kind::homes:
            share_setting(smb_homes_section, true, key, value);
            break;
        case section_kind::share:
            share_setting(smb_all_shares[share], false, key, value);
            break;
        case section_kind::tmp: // written as a fixed block: only its header counts
        case section_kind::ignored:
            break;
        }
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
    smb_conf_exists = 0;
    smb_is_running = 0;
}

void smb_parse_config(std::string_view text) {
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

int SMB_is_shared(const char* path) {
    if (!path || !*path) return 0;
    std::string given = smb_normal_path(path);
    if (given.empty()) return 0;
    if (tmp_is_shared && given == "/tmp") return 1;
    size_t n = std::min(smb_all_shares.size(), static_cast<size_t>(std::max(smb_n_shares, 0)));
    for (size_t i = 0; i < n; ++i) {
        // What Samba shares is the path as the writer puts it and Samba reads it back.
        std::string stored = value_of(written_value(smb_all_shares[i].path));
        if (!stored.empty() && smb_normal_path(stored) == given) return 1;
    }
    return 0;
}

const char* yn(unsigned char flag) {
    return flag ? "yes" : "no";
}

namespace {

struct layout {
    std::string text;

    void line(std::string_view l) {
        text += l;
        text += '\n';
    }
    void flag(std::string_view key, unsigned char f) {
        text += key;
        text += " = ";
        line(yn(f));
    }
    // A string setting, written only when something of it is left to write.
    void string(std::string_view key, const std::string& value) {
        std::string v = written_value(value);
        if (v.empty()) return;
        text += key;
        text += " = ";
        line(v);
    }
    // Samba refuses the whole file over a mask it cannot read as octal.
    void mode(const std::string& value) {
        std::string v = written_value(value);
        if (v.empty() || v.size() > 4) return;
        if (!std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '7'; })) return;
        line("create mode = " + v);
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

std::string smb_config_text() {
    layout out;
    out.line("; smb.conf -- Configuration file for Samba SMB server.");
    out.line("; This file generated by quorvel");
    out.line("; You may wish to edit log file settings, etc. to suit");
    out.line("; your own needs.  Odds are good, though, that you should");
    out.line("; look at 'smbconfig' in the quorvel source distribution");
    out.line("; and adjust the function 'void write_smb_config()' so");
    out.line("; quorvel doesn't overwrite them when you make changes...");

    const smb_global_params& g = smb_global_section;
    out.line("[global]");
    out.string("allow hosts", g.allow_hosts);
    out.flag("encrypt passwords", g.encrypt_passwords);
    out.flag("load printers", g.load_printers);
    out.line("printing = bsd");
    out.string("password server", g.password_server);
    out.string("workgroup", g.workgroup);
    if (g.security_user) out.line("security = user");
    if (g.security_share) out.line("security = share");
    if (g.security_server) out.line("security = server");
    out.line("log file = /var/log/samba-log.%m");
    out.line("lock directory = /var/lock/samba");
    out.line("");

    const smb_printer_params& p = smb_printers_section;
    out.line("[printers]");
    out.string("comment", p.comment);
    out.flag("browseable", p.browseable);
    out.line("printable = yes");
    out.flag("public", p.bpublic);
    out.flag("writable", p.writable);
    out.mode(p.create_mode);
    out.line("");

    const smb_share_params& h = smb_homes_section;
    out.line("[homes]");
    out.string("comment", h.comment);
    out.string("valid users", h.valid_users);
    out.flag("browseable", h.browseable);
    out.line("printable = no");
    out.flag("public", h.bpublic);
    out.flag("writable", h.writable);
    out.flag("read only", h.read_only);
    out.mode(h.create_mode);
    out.line("");

    if (tmp_is_shared) {
        out.line("[tmp]");
        out.line("comment = Temporary file space");
        out.line("path = /tmp");
        out.line("read only = no");
        out.line("public = yes");
        out.line("create mode = 0755");
        out.line("");
    }

    size_t n = std::min(smb_all_shares.size(), static_cast<size_t>(std::max(smb_n_shares, 0)));
    for (size_t i = 0; i < n; ++i) {
        const smb_share_params& s = smb_all_shares[i];
        out.line("[" + header_name(s.name) + "]");
        out.string("comment", s.comment);
        out.string("path", s.path);
        out.string("printer", s.printer);
        out.string("valid users", s.valid_users);
        out.string("write list", s.write_list);
        out.flag("browseable", s.browseable);
        out.flag("printable", s.printable);
        out.flag("public", s.bpublic);
        out.flag("writable", s.writable);
        out.flag("read only", s.read_only);
        out.mode(s.create_mode);
        out.line("");
    }
    return out.text;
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

bool read_whole(const std::string& path, std::string& out) {
    fd_holder fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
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
    auto fail = [&reason](const std::string& temp) {
        reason = strerror(errno);
        if (!temp.empty()) unlink(temp.c_str());
        return false;
    };

    // A link in place of the file stays: the file it leads to is replaced.
    std::string real;
    if (!final_target(target, real)) return fail("");
    bool linked = real != target;
    struct stat st;
    bool exists = stat(real.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail("");
    if (exists && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return fail("");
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

    std::string temp;
    if (!write_temp_beside(real, owner, text, temp)) return fail("");
    if (exists && !keep_backup(real, owner, linked, backup)) return fail(temp);
    if (rename(temp.c_str(), real.c_str()) != 0) return fail(temp);
    sync_dir(dir_of(real));
    if (exists && dir_of(backup) != dir_of(real)) sync_dir(dir_of(backup));
    return true;
}

void write_smb_config(int which) {
    if (which == 0) smb_get_actual();
    std::string reason;
    if (!smb_write_config_file(smb_conf_path, smb_backup_path, reason)) {
        fprintf(stderr, "quorvel: cannot write %s: %s\n", smb_conf_path, reason.c_str());
        return;
    }
    smb_restart();
}

namespace {

// A window-manager close takes the question away without an answer.
void smb_restart_closeCB(Widget, XtPointer box, XtPointer) {
    XtDestroyWidget(static_cast<Widget>(box));
}

void run_init_script(const char* arg) {
    int status = run_and_wait({smb_init_script, arg});
    if (tool_failed(status))
        fprintf(stderr, "quorvel: %s %s failed: %s\n", smb_init_script, arg,
                describe_failure(status).c_str());
}

void pause_seconds(time_t seconds) {
    struct timespec left = {seconds, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

} // namespace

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
        .add(XmNdeleteResponse, XmDO_NOTHING);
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

void smb_restart_okCB(Widget w, XtPointer, XtPointer) {
    fputs("Restarting...\n", stderr);
    run_init_script("stop");
    pause_seconds(5);
    run_init_script("start");
    XtDestroyWidget(w);
}

void smb_restart_cancelCB(Widget w, XtPointer, XtPointer) {
    XtDestroyWidget(w);
    fputs("OK, not restarting.\n", stderr);
}
