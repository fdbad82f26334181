// How a change reaches /etc/smb.conf: the file is replaced so that it is never missing and
// never half written, whatever step fails; a change made elsewhere since the model read the
// file is never overwritten; a failed write leaves the model as it was.
#include <gtest/gtest.h>

#include "smbmodel/smbconfig.h"
#include "smbmodel/smbsettings.h"
#include "smbmodel/smbstate.h"
#include "smbmodel/smbwrite.h"

#include "support/childproc.h"
#include "tests/support/smb_model.h"
#include "tests/support/test_support.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// Every rename the program makes goes through here (the unit tests link with
// --wrap=rename): a test can make one fail, and watch that a file is never missing.
extern "C" int __real_rename(const char* from, const char* to);

namespace {

std::string fail_rename_onto; // a rename onto this path fails with EIO
std::string watched;          // a file that must exist before and after every rename
std::vector<std::string> watch_faults;

void check_watched(const char* when, const char* from, const char* to) {
    if (watched.empty()) return;
    if (!path_exists(watched))
        watch_faults.push_back(std::string(when) + " rename " + from + " -> " + to + ": " +
                               watched + " is missing");
    if (watched == from) watch_faults.push_back(std::string("renamed away by ") + from);
}

} // namespace

extern "C" int __wrap_rename(const char* from, const char* to) {
    check_watched("before", from, to);
    if (!fail_rename_onto.empty() && fail_rename_onto == to) {
        errno = EIO;
        return -1;
    }
    int result = __real_rename(from, to);
    int saved = errno;
    check_watched("after", from, to);
    errno = saved;
    return result;
}

namespace {

class SmbCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file(conf_, "[global]\nworkgroup = OLD\n[first]\npath = /srv/first\n");
        read_model();
    }
    void TearDown() override {
        fail_rename_onto.clear();
        watched.clear();
        watch_faults.clear();
    }
    void read_model() {
        ASSERT_TRUE(smb_read_config_file(conf_));
        smb_note_read_state(conf_);
    }
    static std::function<std::string()> add(const std::string& name) {
        return [name] {
            smb_share_params s;
            s.name = name;
            s.path = "/srv/" + name;
            smb_all_shares.push_back(s);
            smb_n_shares = static_cast<int>(smb_all_shares.size());
            return std::string();
        };
    }
    static std::vector<std::string> share_names() {
        std::vector<std::string> out;
        for (const smb_share_params& s : smb_all_shares)
            out.push_back(s.name);
        return out;
    }
    bool file_has(const std::string& line) const {
        return read_file(conf_).find("\n" + line + "\n") != std::string::npos;
    }

    TempDir dir_;
    std::string conf_ = dir_ / "smb.conf";
    std::string old_ = dir_ / "smb.conf.old";
};

} // namespace

TEST_F(SmbCommit, TheFileIsNeverMissingAndAFailedRenameKeepsBothFilesWhole) {
    std::string before = read_file(conf_);
    const std::string older = "an older backup\n";
    struct step {
        const char* what;
        std::string onto; // the rename that fails
        std::string message;
    };
    const step steps[] = {
        {"the new file taking the old one's place", conf_,
         "cannot write " + conf_ + ": " + strerror(EIO)},
        {"the new backup taking the earlier one's place", old_,
         "cannot keep " + old_ + ": " + strerror(EIO)},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        write_file(old_, older);
        watched = conf_;
        fail_rename_onto = s.onto;
        smb_outcome out = smb_commit_change(conf_, old_, add("second"), false);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.message, s.message);
        EXPECT_EQ(read_file(conf_), before) << "byte for byte the old file";
        EXPECT_EQ(read_file(old_), older) << "byte for byte the earlier backup";
        EXPECT_EQ(share_names(), (std::vector<std::string>{"first"})) << "the model as it was";
        EXPECT_EQ(watch_faults, std::vector<std::string>{});
        std::vector<std::string> names;
        run_and_read_lines({"ls", "-A", dir_.path()},
                           [&](const std::string& n) { names.push_back(n); });
        EXPECT_EQ(names, (std::vector<std::string>{"smb.conf", "smb.conf.old"}))
            << "no temporary left";
        watch_faults.clear();
    }

    // The same write, let through: the file is replaced, and was there at every step.
    fail_rename_onto.clear();
    smb_outcome out = smb_commit_change(conf_, old_, add("second"), false);
    EXPECT_TRUE(out.written) << out.message;
    EXPECT_TRUE(file_has("[second]"));
    EXPECT_EQ(read_file(old_), before);
    EXPECT_EQ(watch_faults, std::vector<std::string>{});
}

TEST_F(SmbCommit, AFailedBackupIsNamedAndChangesNothing) {
    std::string before = read_file(conf_);
    ASSERT_EQ(mkdir(old_.c_str(), 0755), 0);
    smb_outcome out = smb_commit_change(conf_, old_, add("lost"), false);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.message, "cannot keep " + old_ + ": Is a directory");
    EXPECT_EQ(read_file(conf_), before);
    EXPECT_EQ(share_names(), (std::vector<std::string>{"first"}));

    // A later change writes only itself, not the one that failed.
    rmdir(old_.c_str());
    out = smb_commit_change(conf_, old_, add("later"), false);
    EXPECT_TRUE(out.written) << out.message;
    EXPECT_FALSE(out.reloaded) << "the file is still the one the model read";
    EXPECT_TRUE(file_has("[later]"));
    EXPECT_FALSE(file_has("[lost]"));
}

TEST_F(SmbCommit, ARefusedChangeLeavesTheModelAndTheFile) {
    std::string before = read_file(conf_);
    smb_model_dump model = dump_smb_model();
    smb_outcome out = smb_commit_change(
        conf_, old_,
        [] {
            smb_global_section.workgroup = "HALFWAY";
            return std::string("share not added: no");
        },
        false);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.message, "share not added: no");
    EXPECT_EQ(dump_smb_model(), model);
    EXPECT_EQ(read_file(conf_), before);
    EXPECT_FALSE(path_exists(old_));
}

TEST_F(SmbCommit, AHandEditMeanwhileIsKeptAndAChangeIsMadeOnIt) {
    // Same size and a time stamp that may not move: the content still tells.
    std::string edited = "[global]\nworkgroup = NEW\n[first]\npath = /srv/FIRST\n[hand]\n"
                         "path = /srv/hand\n";
    write_file(conf_, edited);
    smb_outcome out = smb_commit_change(conf_, old_, add("mine"), false);
    EXPECT_TRUE(out.written) << out.message;
    EXPECT_TRUE(out.reloaded);
    EXPECT_EQ(share_names(), (std::vector<std::string>{"first", "hand", "mine"}));
    EXPECT_TRUE(file_has("workgroup = NEW"));
    EXPECT_TRUE(file_has("path = /srv/FIRST"));
    EXPECT_TRUE(file_has("[hand]"));
    EXPECT_TRUE(file_has("[mine]"));
    EXPECT_EQ(read_file(old_), edited);

    // The dialog's change over a file changed again: refused, nothing written, the model
    // the file's.
    std::string again = read_file(conf_) + "[another]\npath = /srv/another\n";
    write_file(conf_, again);
    out = smb_commit_change(
        conf_, old_,
        [] {
            smb_global_section.workgroup = "DIALOG";
            return std::string();
        },
        true);
    EXPECT_FALSE(out.written);
    EXPECT_TRUE(out.reloaded);
    EXPECT_NE(out.message.find("changed"), std::string::npos) << out.message;
    EXPECT_EQ(read_file(conf_), again);
    EXPECT_EQ(smb_global_section.workgroup, "NEW");
    EXPECT_EQ(share_names(), (std::vector<std::string>{"first", "hand", "mine", "another"}));

    // Filled again from the file, the same change goes through.
    out = smb_commit_change(
        conf_, old_,
        [] {
            smb_global_section.workgroup = "DIALOG";
            return std::string();
        },
        true);
    EXPECT_TRUE(out.written) << out.message;
    EXPECT_TRUE(file_has("workgroup = DIALOG"));
    EXPECT_TRUE(file_has("[another]"));
}

TEST_F(SmbCommit, TwoProcessesAddingSharesKeepBoth) {
    // Both read the file before either writes, as two copies of the program would.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        write_file(conf_, "[global]\n");
        read_model();
        std::string mine = "parent" + std::to_string(round);
        std::string theirs = "child" + std::to_string(round);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            smb_outcome out = smb_commit_change(conf_, old_, add(theirs), false);
            _exit(out.written ? 0 : 1);
        }
        smb_outcome out = smb_commit_change(conf_, old_, add(mine), false);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(exited_with(status, 0));
        EXPECT_TRUE(out.written) << out.message;
        EXPECT_TRUE(file_has("[" + mine + "]")) << read_file(conf_);
        EXPECT_TRUE(file_has("[" + theirs + "]")) << read_file(conf_);
    }
}

// The SMB server dialog's change: what it is given is what is written, field by field of
// those the dialog shows, without a dialog anywhere.
TEST_F(SmbCommit, TheServerChangeWritesTheValuesGivenAndOnlyTheDialogsFields) {
    write_file(conf_, "[global]\nworkgroup = OLD\nlog level = 1\n[printers]\n"
                      "path = /var/spool/samba\nprintable = yes\n[homes]\ncomment = Home\n"
                      "[first]\npath = /srv/first\n");
    read_model();
    smb_model_dump expected = dump_smb_model();
    smb_server_values v = smb_server_values_of_model();
    v.global.allow_hosts = "10.1.";
    v.global.encrypt_passwords = 0;
    v.global.load_printers = 0;
    v.global.password_server = "pdc";
    v.global.security_user = 1;
    v.global.workgroup = "NEW";
    v.printers.comment = "All";
    v.printers.browseable = 1;
    v.printers.bpublic = 1;
    v.printers.printable = 0;
    v.printers.writable = 1;
    v.printers.create_mode = "0700";
    v.homes.comment = "Houses";
    v.homes.browseable = 0;
    v.homes.read_only = 0;
    v.homes.create_mode = "0600";
    v.tmp_shared = true;
    // Fields the dialog has no widget for: never taken from the values.
    v.global.kept = {{"junk one", "1"}};
    v.global.from_file = false;
    v.printers.kept = {{"junk two", "2"}};
    v.homes.path = "/junk";
    v.homes.valid_users = "junk";
    v.homes.bpublic = 1;
    const smb_model_dump changes = {
        {"g.allow_hosts", "10.1."},
        {"g.encrypt_passwords", "0"},
        {"g.load_printers", "0"},
        {"g.password_server", "pdc"},
        {"g.security_user", "1"},
        {"g.workgroup", "NEW"},
        {"p.comment", "All"},
        {"p.browseable", "1"},
        {"p.bpublic", "1"},
        {"p.printable", "0"},
        {"p.writable", "1"},
        {"p.create_mode", "0700"},
        {"h.comment", "Houses"},
        {"h.browseable", "0"},
        {"h.read_only", "0"},
        {"h.writable", "1"}, // one setting with read only, seen from the other side
        {"h.create_mode", "0600"},
        {"tmp", "1"},
    };
    for (const auto& [key, value] : changes)
        expected[key] = value;

    smb_outcome out = smb_commit_change(
        conf_, old_, [&v] { return smb_apply_server_values(v); }, true);
    ASSERT_TRUE(out.written) << out.message;
    std::string text = read_file(conf_);
    EXPECT_EQ(text.find("junk"), std::string::npos) << text;
    EXPECT_TRUE(file_has("log level = 1")) << "the file's own settings stay";
    read_model();
    EXPECT_EQ(dump_smb_model(), expected) << text;
}

// A page the file had no section for adds one only when it was changed; a choice Samba
// would refuse is refused, and leaves everything as it was.
TEST_F(SmbCommit, TheServerChangeAddsTheSectionsItChangedAndRefusesWhatSambaWould) {
    struct server_case {
        const char* what;
        std::function<void(smb_server_values&)> edit;
        std::string refusal; // "": written
        bool printers, homes;
    };
    const server_case cases[] = {
        {"nothing changed", [](smb_server_values&) {}, "", false, false},
        {"the printers page", [](smb_server_values& v) { v.printers.comment = "P"; }, "", true,
         false},
        {"the homes page", [](smb_server_values& v) { v.homes.read_only = 0; }, "", false, true},
        {"server security without encrypted passwords",
         [](smb_server_values& v) {
             v.global.encrypt_passwords = 0;
             v.global.security_server = 1;
             v.homes.comment = "H";
         },
         "nothing written: Server security needs Encrypt Passwords", false, false},
    };
    for (const server_case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        unlink(old_.c_str());
        std::string before = read_file(conf_);
        smb_model_dump model = dump_smb_model();
        smb_server_values v = smb_server_values_of_model();
        c.edit(v);
        smb_outcome out = smb_commit_change(
            conf_, old_, [&v] { return smb_apply_server_values(v); }, true);
        EXPECT_EQ(out.written, c.refusal.empty());
        EXPECT_EQ(out.message, c.refusal);
        EXPECT_EQ(file_has("[printers]"), c.printers) << read_file(conf_);
        EXPECT_EQ(file_has("[homes]"), c.homes) << read_file(conf_);
        if (!c.refusal.empty()) {
            EXPECT_EQ(read_file(conf_), before);
            EXPECT_EQ(dump_smb_model(), model);
            EXPECT_FALSE(smb_printers_present || smb_homes_present);
        }
    }
}
