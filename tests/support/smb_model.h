// The share model as one flat map of "field=value" entries, so a test can compare whole
// models and say exactly which field differs; and Samba's own reading of a file, testparm's,
// to compare with.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using smb_model_dump = std::map<std::string, std::string>;

// Keys: "g.<field>" for [global], "p.<field>" for [printers], "h.<field>" for [homes],
// "s<i>.<field>" for share i, and "tmp" and "n" for tmp_is_shared and smb_n_shares.
// Flags show as 0 or 1 (anything non-zero is 1).
smb_model_dump dump_smb_model();

// The dump of the initial model with `changes` applied; every share that a change names
// ("s2.path") is first filled in with a new share's defaults, and "n" counts them.
smb_model_dump smb_model_with(const smb_model_dump& changes);

// Samba's whole effective configuration of a file, as `testparm -s -v` prints it: each
// section, its name in lower case (Samba's own comparison), with its parameter lines.
using samba_dump = std::map<std::string, std::vector<std::string>>;

// testparm's exit status goes to `status` when given; its standard error is not shown.
samba_dump samba_configuration(const std::string& file, int* status = nullptr);

// "section: parameter" for every parameter whose value differs between the two dumps, or
// that only one of them has; "[section]" for a section only one has.
std::set<std::string> samba_differences(const samba_dump& a, const samba_dump& b);

// Whether testparm is there (Debian package samba-common-bin).
bool have_testparm();

// Configuration files of the kinds people have, as (name, path): the project's fixtures in
// `fixture_dir`, and the file Debian's samba-common ships where it is installed.
std::vector<std::pair<std::string, std::string>> smb_conf_fixtures(const std::string& fixture_dir);
