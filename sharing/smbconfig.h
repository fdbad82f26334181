// The Samba configuration model: read from /etc/smb.conf once at start-up, edited by the
// Share dialogs, written back whole with a backup, followed by the question whether to
// restart the Samba daemons.
//
// Strings are owned by the model (std::string). A flag is one byte, 0 for no and anything
// else for yes; the dialogs store 1. It is an unsigned char so that a toggle's XmNset reads
// straight into it.
//
// The model starts from what Samba assumes when a file says nothing, so that a first write
// keeps a share as Samba saw it: shares and [homes] are browseable and read only, [printers]
// is printable, passwords are encrypted and printers loaded; every other flag is 0 and every
// string empty. No security level is set until a file names one.
#pragma once

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A setting of a section that the model has no field for, kept as the file had it (name and
// value without the blanks around them, continuation lines joined), so that a write gives it
// back. Sections keep theirs in file order.
struct smb_kept_setting {
    std::string name;
    std::string value;
};
using smb_kept_settings = std::vector<smb_kept_setting>;

struct smb_global_params {
    std::string allow_hosts;
    unsigned char encrypt_passwords = 1;
    unsigned char load_printers = 1;
    std::string password_server;
    unsigned char security_user = 0;
    unsigned char security_share = 0;
    unsigned char security_server = 0;
    std::string workgroup;
    // Also the security levels the dialog does not offer (ads, domain, auto), and the lines
    // that stand in for the writer's fixed ones (printing, log file, lock directory).
    smb_kept_settings kept;
    // The model was read from a file. Only a model that was not gets the writer's fixed
    // lines: a file that left them out had Samba's defaults, and keeps them.
    bool from_file = false;
};

struct smb_printer_params {
    std::string comment;
    unsigned char browseable = 0;
    unsigned char bpublic = 0;
    unsigned char writable = 0;
    unsigned char printable = 1;
    std::string create_mode;
    smb_kept_settings kept;
};

// One share-like section: [homes], and every ordinary share. For [homes] the path, write
// list and printer are not used.
struct smb_share_params {
    std::string name;
    std::string comment;
    std::string path;
    std::string valid_users;
    std::string write_list;
    std::string printer;
    unsigned char browseable = 1;
    unsigned char bpublic = 0;
    unsigned char writable = 0;
    unsigned char printable = 0;
    unsigned char read_only = 1;
    std::string create_mode;
    smb_kept_settings kept;
};

// The [tmp] section as the file had it. While it stays shared it is written back with its own
// settings; a [tmp] newly turned on gets the fixed block.
struct smb_tmp_params {
    bool read = false;
    smb_kept_settings kept;
};

extern smb_global_params smb_global_section;
extern smb_printer_params smb_printers_section;
extern smb_share_params smb_homes_section;
// The ordinary shares in file order, then those added. Whoever adds or removes a record
// changes smb_n_shares with it: the two always agree.
extern std::vector<smb_share_params> smb_all_shares;
extern int smb_n_shares;
extern int tmp_is_shared; // the fixed [tmp] share of /tmp is configured (0 or 1)
extern smb_tmp_params smb_tmp_section;
// The file had a [printers] or a [homes] section, or the SMB server dialog's OK changed one:
// a model read from a file that had none writes none (a [homes] written unasked would
// share every home directory). A model not read from a file writes both.
extern bool smb_printers_present, smb_homes_present;
extern int smb_conf_exists; // /etc/smb.conf could be read at start-up
extern int smb_is_running;  // /var/lock/subsys/smb could be opened at start-up

// read_smb_config, then one probe of the Samba lock file. Called once, by start-up.
void scan_for_smb();
// Loads the model from /etc/smb.conf.
void read_smb_config();
// 1 when `path` is the directory of a share (or /tmp with [tmp] configured), else 0.
// Both sides are compared as absolute paths, "." and ".." and repeated "/" resolved
// without asking the file system.
int SMB_is_shared(const char* path);
// `path` made absolute against the working directory and normalised as SMB_is_shared compares
// paths; empty when the working directory cannot be named.
std::string smb_normal_path(std::string_view path);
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
// What the writer writes in place of a security level Samba no longer has, one line each.
std::vector<std::string> smb_security_notes();
// Why the model as the SMB server dialog left it cannot be written (a setting Samba would
// refuse the file over), or "".
std::string smb_dialog_refusal();
// "yes" for a set flag, "no" for a clear one.
const char* yn(unsigned char flag);
// Shows `text` in a modeless warning over the dialog `over` (or the main window, for null),
// with one OK that closes it.
void share_warning(Widget over, const std::string& text);
// Shows the question whether to restart the Samba daemons; returns at once.
void smb_restart();
void smb_restart_okCB(Widget w, XtPointer client, XtPointer call);
void smb_restart_cancelCB(Widget w, XtPointer client, XtPointer call);

// The cores behind these, for tests and the fuzzer.

// The model as before anything was read: defaults, no shares, every global flag 0.
void smb_reset_model();
// Loads the model from the file at `path`, from its initial state. A path that cannot be
// opened or is no regular file counts as no file. Returns whether it was read; sets
// smb_conf_exists accordingly.
bool smb_read_config_file(const std::string& path);
// Applies the text of a configuration file to the model as it stands.
void smb_parse_config(std::string_view text);
// The whole file the writer makes from the model.
std::string smb_config_text();
// Replaces `target` with smb_config_text(), the old file kept as `backup`. On failure the
// target is as it was, and `reason` says what went wrong ("cannot write TARGET: ..." or
// "cannot keep BACKUP: ...").
bool smb_write_config_file(const std::string& target, const std::string& backup,
                           std::string& reason);

// Whether two section names are the same to Samba's eye for a share the user names:
// equal ignoring case and blanks.
bool smb_names_equal(std::string_view a, std::string_view b);
// Whether `name` is one of the sections the model keeps apart from the shares (global,
// printers, homes, tmp), ignoring case and blanks: a share of that name would be read
// back as that section.
bool smb_reserved_name(std::string_view name);
