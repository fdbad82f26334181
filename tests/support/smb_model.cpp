/*
 * Turns the share model into flat maps of keyed strings, and reads Samba's own view of a
 * configuration file through testparm, so tests can compare both field by field. dump_smb_model
 * reads the model's live globals, while smb_model_with builds the same key layout from
 * value-initialized parameter structs plus overrides. samba_configuration groups testparm's output
 * lines by section, and samba_differences compares two such groupings parameter by parameter
 * through parameters().
 */
#include "tests/support/smb_model.h"

#include "smbmodel/smbconfig.h"
#include "support/childproc.h"
#include "tests/support/test_support.h"

#include <unistd.h>

#include <algorithm>

namespace {

// Any non-zero byte prints as "1", so flags holding 1 and 2 dump alike.
std::string flag(unsigned char f) {
    return f ? "1" : "0";
}

// The same field names serve the homes section under "h." and numbered shares under "s0.", "s1."
// and so on.
void add_share(smb_model_dump& d, const std::string& prefix, const smb_share_params& s) {
    d[prefix + "name"] = s.name;
    d[prefix + "comment"] = s.comment;
    d[prefix + "path"] = s.path;
    d[prefix + "valid_users"] = s.valid_users;
    d[prefix + "write_list"] = s.write_list;
    d[prefix + "printer"] = s.printer;
    d[prefix + "browseable"] = flag(s.browseable);
    d[prefix + "bpublic"] = flag(s.bpublic);
    d[prefix + "writable"] = flag(s.writable);
    d[prefix + "printable"] = flag(s.printable);
    d[prefix + "read_only"] = flag(s.read_only);
    d[prefix + "create_mode"] = s.create_mode;
}

// Keys every dump has whatever the share count: the global, printer and homes sections.
void add_fixed(smb_model_dump& d, const smb_global_params& g, const smb_printer_params& p,
               const smb_share_params& h) {
    d["g.allow_hosts"] = g.allow_hosts;
    d["g.encrypt_passwords"] = flag(g.encrypt_passwords);
    d["g.load_printers"] = flag(g.load_printers);
    d["g.password_server"] = g.password_server;
    d["g.security_user"] = flag(g.security_user);
    d["g.security_share"] = flag(g.security_share);
    d["g.security_server"] = flag(g.security_server);
    d["g.workgroup"] = g.workgroup;
    d["p.comment"] = p.comment;
    d["p.browseable"] = flag(p.browseable);
    d["p.bpublic"] = flag(p.bpublic);
    d["p.writable"] = flag(p.writable);
    d["p.printable"] = flag(p.printable);
    d["p.create_mode"] = p.create_mode;
    add_share(d, "h.", h);
}

} // namespace

smb_model_dump dump_smb_model() {
    smb_model_dump d;
    add_fixed(d, smb_global_section, smb_printers_section, smb_homes_section);
    // Shares are numbered by their position in smb_all_shares, starting at s0.
    for (size_t i = 0; i < smb_all_shares.size(); ++i)
        add_share(d, "s" + std::to_string(i) + ".", smb_all_shares[i]);
    d["tmp"] = std::to_string(tmp_is_shared);
    d["n"] = std::to_string(smb_n_shares);
    return d;
}

smb_model_dump smb_model_with(const smb_model_dump& changes) {
    smb_model_dump d;
    add_fixed(d, smb_global_params(), smb_printer_params(), smb_share_params());
    d["tmp"] = "0";
    size_t shares = 0;
    for (const auto& [key, value] : changes) {
        // Only keys of the form "s" followed by a digit name a share; keys such as "g.workgroup"
        // or "tmp" are skipped here.
        if (key.size() < 2 || key[0] != 's' || key[1] < '0' || key[1] > '9') continue;
        // stoul reads the leading digits and stops at the dot, so "s2.path" gives 2 and three
        // shares, s0 to s2, get defaults even if only s2 was named.
        shares = std::max(shares, std::stoul(key.substr(1)) + 1);
    }
    for (size_t i = 0; i < shares; ++i)
        add_share(d, "s" + std::to_string(i) + ".", smb_share_params());
    d["n"] = std::to_string(shares);
    // Changes go in last so they override the defaults; a key that no default wrote is simply
    // added.
    for (const auto& [key, value] : changes)
        d[key] = value;
    return d;
}

namespace {

std::string lower_case(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "param = value" lines of one section, keyed by parameter.
std::map<std::string, std::string> parameters(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> out;
    for (const std::string& line : lines) {
        // Example: "\tpath = /srv" splits at " = " into name "\tpath" and value "/srv", and the
        // leading tab is trimmed below; a line without " = " keeps its whole trimmed text as the
        // name with an empty value.
        size_t eq = line.find(" = ");
        std::string name = line.substr(0, eq);
        size_t b = name.find_first_not_of(" \t");
        out[b == std::string::npos ? name : name.substr(b)] =
            eq == std::string::npos ? std::string() : line.substr(eq + 3);
    }
    return out;
}

} // namespace

samba_dump samba_configuration(const std::string& file, int* status) {
    samba_dump out;
    // Lines that come before any section header are kept under this placeholder name.
    std::string section = "(before any section)";
    // testparm says on standard error how it loaded the file: no part of the answer.
    QuietStderr quiet;
    int st = run_and_read_lines({"testparm", "-s", "-v", file}, [&](const std::string& line) {
        if (line.empty()) return;
        // A header such as "[Homes]" switches to section "homes"; out[section] records it even if
        // no parameter line follows, so an empty section still counts in samba_differences.
        if (line[0] == '[' && line.back() == ']') {
            section = lower_case(line.substr(1, line.size() - 2));
            out[section];
            return;
        }
        out[section].push_back(line);
    });
    // The exit status is written only when the caller passed a pointer.
    if (status) *status = st;
    return out;
}

std::set<std::string> samba_differences(const samba_dump& a, const samba_dump& b) {
    std::set<std::string> out;
    // Lists sections present in x but absent from y; it is called both ways, so the result does
    // not depend on argument order.
    auto one_side = [&out](const samba_dump& x, const samba_dump& y) {
        for (const auto& [section, lines] : x)
            if (!y.count(section)) out.insert("[" + section + "]");
    };
    one_side(a, b);
    one_side(b, a);
    // Sections only one side has were already reported, so only shared sections are compared
    // parameter by parameter.
    for (const auto& [section, lines] : a) {
        auto other = b.find(section);
        if (other == b.end()) continue;
        std::map<std::string, std::string> pa = parameters(lines), pb = parameters(other->second);
        for (const auto& [name, value] : pa) {
            auto it = pb.find(name);
            if (it == pb.end() || it->second != value) out.insert(section + ": " + name);
        }
        // Parameters only b has; those only a has were caught in the loop above.
        for (const auto& [name, value] : pb)
            if (!pa.count(name)) out.insert(section + ": " + name);
    }
    return out;
}

bool have_testparm() {
    // True only when `testparm -V` starts and exits with status 0; its output lines are discarded.
    return exited_with(run_and_read_lines({"testparm", "-V"}, [](const std::string&) {}), 0);
}

std::vector<std::pair<std::string, std::string>> smb_conf_fixtures(const std::string& fixture_dir) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* name :
         {"hand-edited.conf", "distribution.conf", "domain-member.conf", "synonyms.conf"})
        out.emplace_back(name, fixture_dir + "/" + name);
    // The shipped default is added only where it is readable, so the list holds four or five
    // entries.
    if (access("/usr/share/samba/smb.conf", R_OK) == 0)
        out.emplace_back("the shipped default", "/usr/share/samba/smb.conf");
    return out;
}
