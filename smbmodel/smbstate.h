// What /etc/smb.conf was when the model last met it, read or written: a change made by anyone
// else since then shows as a difference from the file as it is now.
#pragma once

#include <string>
#include <sys/types.h>
#include <time.h>

struct smb_file_state {
    std::string path; // empty: the model was never read from a file
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
    std::string text;
};

// Whether two states are the same file with the same contents (two missing files are).
bool smb_same_state(const smb_file_state& a, const smb_file_state& b);
// The file at `path` as it is now, into `out`. False when it cannot be told (it exists but
// cannot be read, or is no regular file).
bool smb_current_state(const std::string& path, smb_file_state& out);

// The file as the model last met it.
const smb_file_state& smb_last_seen_state();
// The model has now met the file as `state` has it.
void smb_note_state(const smb_file_state& state);
// Notes the file at `path` as it is now (read_smb_config does, after reading). One that
// cannot be told is noted as far as it could be, under its path.
void smb_note_read_state(const std::string& path);
