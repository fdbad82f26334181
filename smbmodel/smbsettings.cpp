#include "smbmodel/smbsettings.h"

#include "smbmodel/smbsyntax.h"

namespace {

bool same_printers(const smb_printer_params& a, const smb_printer_params& b) {
    return a.comment == b.comment && a.browseable == b.browseable && a.bpublic == b.bpublic &&
           a.printable == b.printable && a.writable == b.writable && a.create_mode == b.create_mode;
}

bool same_homes(const smb_share_params& a, const smb_share_params& b) {
    return a.comment == b.comment && a.browseable == b.browseable && a.read_only == b.read_only &&
           a.create_mode == b.create_mode;
}

// The security level a [global] names without a field of the model (ads, domain, auto), as
// the file spelled it, or "".
std::string other_security(const smb_global_params& g) {
    std::string level;
    for (const smb_kept_setting& k : g.kept)
        if (smb_syntax::folded(k.name) == "security") level = smb_syntax::lowered(k.value);
    return level;
}

std::string server_refusal() {
    const smb_global_params& g = smb_global_section;
    if (g.encrypt_passwords) return "";
    if (g.security_server) return "nothing written: Server security needs Encrypt Passwords";
    // Samba refuses a domain member or an ADS member that does not encrypt passwords.
    if (!g.security_user && !g.security_share) {
        std::string level = other_security(g);
        if (level == "ads" || level == "domain")
            return "nothing written: security = " + level + " needs Encrypt Passwords";
    }
    return "";
}

} // namespace

smb_server_values smb_server_values_of_model() {
    return {smb_global_section, smb_printers_section, smb_homes_section, tmp_is_shared != 0};
}

std::string smb_apply_server_values(const smb_server_values& v) {
    smb_global_params& g = smb_global_section;
    g.allow_hosts = v.global.allow_hosts;
    g.encrypt_passwords = v.global.encrypt_passwords;
    g.load_printers = v.global.load_printers;
    g.password_server = v.global.password_server;
    g.security_user = v.global.security_user;
    g.security_share = v.global.security_share;
    g.security_server = v.global.security_server;
    g.workgroup = v.global.workgroup;
    // A section the file did not have is written once its page was changed.
    smb_printer_params& p = smb_printers_section;
    if (!same_printers(p, v.printers)) smb_printers_present = true;
    p.comment = v.printers.comment;
    p.browseable = v.printers.browseable;
    p.bpublic = v.printers.bpublic;
    p.printable = v.printers.printable;
    p.writable = v.printers.writable;
    p.create_mode = v.printers.create_mode;
    smb_share_params& h = smb_homes_section;
    if (!same_homes(h, v.homes)) smb_homes_present = true;
    h.comment = v.homes.comment;
    h.browseable = v.homes.browseable;
    h.read_only = v.homes.read_only;
    h.create_mode = v.homes.create_mode;
    tmp_is_shared = v.tmp_shared ? 1 : 0;
    // A [tmp] turned off forgets its own settings: turned on again it is the fixed block.
    if (!tmp_is_shared) smb_tmp_section = smb_tmp_params();
    return server_refusal();
}
