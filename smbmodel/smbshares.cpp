#include "smbmodel/smbshares.h"

#include "smbmodel/smbquery.h"
#include "smbmodel/smbsyntax.h"
#include "support/visible.h"

#include <utility>

namespace {

bool same_share(const smb_share_params& a, const smb_share_params& b) {
    return a.name == b.name && a.comment == b.comment && a.path == b.path &&
           a.valid_users == b.valid_users && a.write_list == b.write_list &&
           a.printer == b.printer && a.browseable == b.browseable && a.bpublic == b.bpublic &&
           a.writable == b.writable && a.printable == b.printable && a.read_only == b.read_only &&
           a.create_mode == b.create_mode;
}

// A name or path inside a refusal, as the windows show names. Built piece by piece: GCC 12
// at -O3 takes `"\"" + std::string&&` for an overlapping copy (-Wrestrict), wrongly.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    out += visible_path(text);
    out += '"';
    return out;
}

} // namespace

std::string share_field_text(const std::string& typed) {
    std::string text = smb_syntax::blank_line_ends(typed);
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

smb_share_params new_share(const new_share_fields& f) {
    smb_share_params s;
    s.name = share_field_text(f.name);
    s.comment = share_field_text(f.comment);
    s.path = share_field_text(f.path);
    if (!s.path.empty()) s.path = smb_normal_path(s.path);
    s.valid_users = share_field_text(f.valid_users);
    s.write_list = share_field_text(f.write_list);
    s.printer = share_field_text(f.printer);
    s.browseable = f.browseable;
    s.bpublic = f.bpublic;
    // Samba keeps only the later of the two lines, so they must agree.
    bool writable = f.writable && !f.read_only;
    s.writable = writable;
    s.read_only = !writable;
    s.printable = f.printable;
    s.create_mode.clear();
    // What the user ticked; a toggle left off leaves the setting to [global] where it has
    // one. The texts are written when they hold something.
    if (f.browseable) s.set_by_user |= smb_bit(smb_field::browseable);
    if (f.bpublic) s.set_by_user |= smb_bit(smb_field::bpublic);
    if (f.writable || f.read_only) s.set_by_user |= smb_bit(smb_field::writable);
    if (f.printable) s.set_by_user |= smb_bit(smb_field::printable);
    return s;
}

std::string share_refusal(const new_share_fields& fields, const smb_share_params& share) {
    // Samba cannot hold a line end in a value: turned into a blank, it would share another
    // directory, or name another share.
    if (fields.path.find_first_of("\r\n") != std::string::npos)
        return "a share path cannot hold a line end";
    if (fields.name.find_first_of("\r\n") != std::string::npos)
        return "a share name cannot hold a line end";
    // Only a working directory that cannot be named leaves a typed path without its share.
    if (share.path.empty() && !share_field_text(fields.path).empty())
        return "cannot make the path " + quoted(share_field_text(fields.path)) + " absolute";
    const std::string& name = share.name;
    if (name.empty()) return "the share name is empty";
    if (name.find_first_of("[]") != std::string::npos)
        return "a share name cannot hold \"[\" or \"]\"";
    // Samba would merge a section of the same name into the one it meets first.
    if (smb_reserved_name(name)) return quoted(name) + " names a section of its own";
    for (const smb_share_params& share : smb_all_shares)
        if (smb_names_equal(name, share.name))
            return "a share named " + quoted(share.name) + " exists";
    return "";
}

std::string add_new_share(const new_share_fields& fields, const smb_share_params& share) {
    std::string refusal = share_refusal(fields, share);
    if (!refusal.empty()) return "share not added: " + refusal;
    smb_all_shares.push_back(share);
    smb_n_shares = static_cast<int>(smb_all_shares.size());
    return "";
}

int find_share(const smb_share_params& share) {
    for (size_t i = 0; i < smb_all_shares.size(); ++i)
        if (same_share(smb_all_shares[i], share)) return static_cast<int>(i);
    return -1;
}

void remove_share_at(size_t index) {
    if (index >= smb_all_shares.size()) return;
    if (index + 1 < smb_all_shares.size()) smb_all_shares[index] = std::move(smb_all_shares.back());
    smb_all_shares.pop_back();
    smb_n_shares = static_cast<int>(smb_all_shares.size());
}

std::string remove_listed_share(const listed_share& item, bool& gone) {
    if (item.is_tmp) {
        gone = !tmp_is_shared;
        if (gone) return "share not removed: /tmp is not shared";
        tmp_is_shared = 0;
        smb_tmp_section = smb_tmp_params();
        return "";
    }
    int index = find_share(item.share);
    for (size_t i = 0; index < 0 && i < smb_all_shares.size(); ++i)
        if (smb_all_shares[i].name == item.share.name) index = static_cast<int>(i);
    gone = index < 0;
    if (gone) return "share not removed: there is no share " + quoted(item.share.name);
    remove_share_at(static_cast<size_t>(index));
    return "";
}
