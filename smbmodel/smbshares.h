// The rules of the ordinary shares: the record a new share gets from what was typed, the
// names and paths Samba would misread, and adding and removing a share in the model.
#pragma once

#include "smbmodel/smbconfig.h"

#include <cstddef>
#include <string>

// What the add-share dialog's fields hold, as typed and ticked.
struct new_share_fields {
    std::string path, name, comment, printer, valid_users, write_list;
    bool browseable = false, bpublic = false, read_only = false, writable = false;
    bool printable = false;
};

// A field's text as a share keeps it: each line end a blank, no blanks around it.
std::string share_field_text(const std::string& typed);
// The share record for those fields, each text as share_field_text makes it and the path
// made absolute against the working directory and normalised. Writable only when "Writable"
// is ticked and "Read only" is not; create mode empty.
smb_share_params new_share(const new_share_fields& fields);
// Why the share made from `fields` may not be added, or "" when it may: a name that is empty,
// holds a bracket, or is (ignoring case and blanks) that of a fixed section or of a share.
std::string share_refusal(const new_share_fields& fields, const smb_share_params& share);
// Adds `share`, made from `fields`, to the model as it is now, or returns why not ("share not
// added: " and the refusal).
std::string add_new_share(const new_share_fields& fields, const smb_share_params& share);

// The index in smb_all_shares of the share equal to `share` in every field, or -1.
int find_share(const smb_share_params& share);
// Removes the share at `index` of smb_all_shares: the last share takes its place.
void remove_share_at(size_t index);

// What one entry of a list of shares stood for when the list was made: the /tmp share, or a
// copy of a share's record, by which it is found again however the array has moved since.
struct listed_share {
    bool is_tmp = false;
    smb_share_params share;
};
// Removes the share `item` stood for from the model as it is now: the share equal to it in
// every field, else the first of its name. Returns "" or why nothing was removed; `gone` is
// set when there was nothing left to remove.
std::string remove_listed_share(const listed_share& item, bool& gone);
