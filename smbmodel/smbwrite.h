// Writing the Samba model back: the text of the file, the replacement of /etc/smb.conf with
// its backup, and the commit of a change of the model under a lock on the file. It tells the
// user nothing and asks nothing: what happened comes back as a result.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Where the file that a write replaces is kept.
inline constexpr char smb_backup_path[] = "/etc/smb.conf.old";

// How a change of the model went. `message` says why nothing was written.
struct smb_outcome {
    bool written = false;
    // The file had changed since the model last met it, and the model was read from it again.
    bool reloaded = false;
    std::string message;
    // Of a write: where the file says otherwise than the model asked (a security level that
    // Samba no longer has, written as the one that stands for it).
    std::vector<std::string> notes;
};

// Makes `change` (which may be empty) on the model and writes it to `target`, the old file
// kept as `backup`. `change` returns "" or why it may not be made. Under a lock on the file:
// when the file changed since the model was read or last written, the model is read again
// first; with `refuse_if_changed` nothing is then written, otherwise `change` is made on the
// model as the file now is. A refused change or a failed write leaves the model as it was
// before the change.
smb_outcome smb_commit_change(const std::string& target, const std::string& backup,
                              const std::function<std::string()>& change, bool refuse_if_changed);
// "yes" for a set flag, "no" for a clear one.
const char* yn(unsigned char flag);

// The cores behind these, for tests and the fuzzer.

// The whole file the writer makes from the model.
std::string smb_config_text();
// Replaces `target` with smb_config_text(), the old file kept as `backup`. On failure the
// target is as it was, and `reason` says what went wrong ("cannot write TARGET: ..." or
// "cannot keep BACKUP: ...").
bool smb_write_config_file(const std::string& target, const std::string& backup,
                           std::string& reason);
