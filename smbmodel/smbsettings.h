// The server settings that the SMB server dialog shows and changes: [global], [printers],
// [homes] and whether /tmp is shared, as values apart from any widget.
#pragma once

#include "smbmodel/smbconfig.h"

#include <string>

// What the SMB server dialog holds, in the model's own records. Only the fields the dialog
// shows are read: allow hosts, encrypt passwords, load printers, password server, the three
// security levels and the workgroup of [global]; the comment, browseable, public, printable,
// writable and create mode of [printers]; the comment, browseable, read only and create mode
// of [homes].
struct smb_server_values {
    smb_global_params global;
    smb_printer_params printers;
    smb_share_params homes;
    bool tmp_shared = false;
};

// The values as the model holds them now.
smb_server_values smb_server_values_of_model();
// Puts `values` into the model, field by field of those the dialog shows, and returns why
// the model may not be written so, or "" (the change of smb_commit_change, which puts the
// model back when it is refused). A [printers] or [homes] the file did not have is written
// once its fields changed; a [tmp] turned off forgets its own settings.
std::string smb_apply_server_values(const smb_server_values& values);
