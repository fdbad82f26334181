// The Samba configuration model and its reader: read from /etc/smb.conf once at start-up,
// edited by the Share dialogs, written back by smbwrite.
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

// The settings the model holds a field for, as one name each: a line of the file sets one
// of these or none (then it is kept as it stands). "read only" and "writable" are one
// setting seen from two sides.
enum class smb_field : unsigned char {
    none,
    allow_hosts,
    encrypt_passwords,
    load_printers,
    password_server,
    workgroup,
    security,
    comment,
    path,
    valid_users,
    write_list,
    printer,
    browseable,
    bpublic,
    writable,
    printable,
    create_mode,
};
// A set of fields, one bit each.
using smb_field_set = unsigned;
inline constexpr smb_field_set smb_bit(smb_field f) {
    return 1u << static_cast<unsigned>(f);
}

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
    // The share's sections in the file (smb_file_section::share_id), or -1 for a share added
    // during the run.
    int file_id = -1;
    // Of a share added during the run: the fields the user typed or ticked. The others are
    // left to what [global] gives every share.
    smb_field_set set_by_user = 0;
};

// The [tmp] section as the file had it. While it stays shared it is written back with its own
// settings; a [tmp] newly turned on gets the fixed block.
struct smb_tmp_params {
    bool read = false;
    smb_kept_settings kept;
};

// A line of the file as it stood: `text` is the logical line (continuations joined, no blanks
// around it), `field` the modelled setting it set, if any, under the name `key` as written.
struct smb_file_line {
    std::string text;
    smb_field field = smb_field::none;
    std::string key;
};

enum class smb_section_kind { global, printers, homes, tmp, share, ignored };

// A section of the file in its place: its header line ("" for the lines before the first
// header) and its lines. A section named twice in the file stands twice here.
struct smb_file_section {
    smb_section_kind kind = smb_section_kind::global;
    int share_id = -1; // for a share: smb_share_params::file_id
    std::string header;
    std::vector<smb_file_line> lines;
};

// The file the model was read from: its sections in order, and the modelled values as the
// file gave them, so that the writer can tell what changed since.
struct smb_file_layout {
    std::vector<smb_file_section> sections;
    smb_global_params global;
    smb_printer_params printers;
    smb_share_params homes;
    std::vector<smb_share_params> shares; // by file_id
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
// The file the model was read from (empty when it was not read from one).
extern smb_file_layout smb_file_order;
extern int smb_conf_exists; // /etc/smb.conf could be read at start-up
extern int smb_is_running;  // /var/lock/subsys/smb could be opened at start-up

// Where the configuration lives.
inline constexpr char smb_conf_path[] = "/etc/smb.conf";

// read_smb_config, then one probe of the Samba lock file. Called once, by start-up.
void scan_for_smb();
// Loads the model from /etc/smb.conf.
void read_smb_config();

// The cores behind these, for tests and the fuzzer.

// The model as before anything was read: defaults, no shares, every global flag 0.
void smb_reset_model();
// Loads the model from the file at `path`, from its initial state. A path that cannot be
// opened or is no regular file counts as no file. Returns whether it was read; sets
// smb_conf_exists accordingly.
bool smb_read_config_file(const std::string& path);
// Applies the text of a configuration file to the model as it stands; with
// `follow_includes`, the files its include lines name are read where those lines stand.
void smb_parse_config(std::string_view text, bool follow_includes = false);
// The share settings that the [global] of `g` gives every section read after it, on a
// record whose strings are all empty. The model's records hold what Samba gave each section
// where the file had it: a section that stood before a [global] setting one of these did not
// get it, and must not get it from the written file.
smb_share_params smb_global_share_defaults(const smb_global_params& g);
// The share fields that the [global] of `g` sets for every section after it.
smb_field_set smb_global_share_fields(const smb_global_params& g);

// Whether two section names are the same to Samba's eye for a share the user names:
// equal ignoring case and blanks.
bool smb_names_equal(std::string_view a, std::string_view b);
// Whether `name` is one of the sections the model keeps apart from the shares (global,
// printers, homes, tmp), ignoring case and blanks: a share of that name would be read
// back as that section.
bool smb_reserved_name(std::string_view name);
