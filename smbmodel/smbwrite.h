// Writing the Samba model back: the text of the file, the replacement of /etc/smb.conf with
// its backup, and the commit of a change of the model under a lock on the file.
#pragma once

#include <functional>
#include <string>

// Writes the model to /etc/smb.conf, the old file kept as /etc/smb.conf.old, then asks
// whether to restart. With 0 the SMB server dialog's fields are pulled first
// (smb_get_actual). A failed write leaves the old file and the model as they were, says why
// on standard error and asks nothing.
void write_smb_config(int which);

// How a change of the model went. `message` says why nothing was written.
struct smb_outcome {
    bool written = false;
    // The file had changed since the model last met it, and the model was read from it again.
    bool reloaded = false;
    std::string message;
};

// write_smb_config with a change of the model: `change` (which may be empty) makes it and
// returns "" or why it may not be made. Under a lock on the file: when the file changed
// since the model was read or last written, the model is read again first; with 0 (the SMB
// server dialog) nothing is then written, otherwise `change` is made on the model as the
// file now is. A refused change or a failed write leaves the model as it was before the
// change. The message of a failure goes to standard error; a write is followed by the
// restart question.
smb_outcome smb_commit(int which, const std::function<std::string()>& change);
// The core of smb_commit for any pair of files; tells nothing and asks nothing.
smb_outcome smb_commit_change(const std::string& target, const std::string& backup,
                              const std::function<std::string()>& change, bool refuse_if_changed);
// Notes the file at `path` as the model met it (read_smb_config does, after reading).
void smb_note_read_state(const std::string& path);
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
