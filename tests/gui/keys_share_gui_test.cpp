// The keys of the Share menu's dialogs and of the restart question, the question's title,
// and the watch on every window while the restart waits for the init script. Runs in the
// private mount namespace of tests/support/share_ns.sh, where OK may write /etc/smb.conf
// and the init scripts are stand-ins.
#include "tests/gui/harness.h" // first: see there

#include "sharing/nfs.h"
#include "sharing/smbserver.h"
#include "sharing/smbshare.h"
#include "smbmodel/smbconfig.h"
#include "smbmodel/smbwrite.h"
#include "support/busy.h"
#include "support/childproc.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <X11/keysym.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Returns an empty string when QUORVEL_NS_DIR is unset, and SetUp takes that emptiness as the sign
// to skip every test of the fixture.
std::string ns_dir() {
    const char* d = getenv("QUORVEL_NS_DIR");
    return d ? d : "";
}

class ShareKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        if (ns_dir().empty()) GTEST_SKIP() << "runs only inside tests/support/share_ns.sh";
    }
    // Closing every window after each test keeps the shells it opened out of the next test's
    // popups() lookups, which pick the newest shell of a name.
    void TearDown() override { close_every_window(); }
};

// Writing the SMB configuration with argument 1 and pumping the event loop is what raises the
// restart question; the newest shell named smb_rs_now_popup is returned, or nullptr when none
// appeared.
Widget restart_question() {
    write_smb_config(1);
    pump();
    std::vector<Widget> shells = popups("smb_rs_now_popup");
    return shells.empty() ? nullptr : shells.back();
}

// One row of the dialog table: the name the key cases use, how to open the dialog, and how to find
// a part inside its shell by the part's name.
struct share_dialog {
    const char* name;
    std::function<Widget()> open; // the dialog's shell
    std::function<Widget(Widget shell, const std::string& part)> part;
};

// Opens through the given call, then takes the last matching shell, so that after repeated opens
// the one just made is returned; nullptr when nothing popped up.
Widget the_new(const char* shell, const std::function<void()>& open) {
    open();
    pump();
    std::vector<Widget> shells = popups(shell);
    return shells.empty() ? nullptr : shells.back();
}

// Built once on first use; the lambdas capture nothing, so the table can stay static across tests.
// Parts not mapped to a global widget are looked up by name under the dialog's form or button box.
const std::vector<share_dialog>& share_dialogs() {
    static const std::vector<share_dialog> dialogs = {
        {"SMB server", [] { return the_new("SMB_server_config_popup", SMB_server_config); },
         [](Widget s, const std::string& p) {
             if (p == "field") return smb_g_t1;
             if (p == "toggle") return smb_g_t2;
             return named(s, "SMB_topform." + p);
         }},
        {"Add share",
         [] { return the_new("SMB_add_share_popup", [] { SMB_add_share("/srv/keys"); }); },
         [](Widget s, const std::string& p) {
             if (p == "field") return smb_new_comment;
             if (p == "toggle") return smb_new_writable;
             if (p == "Help") return named(s, "SMB_add_bb.smb_add_help");
             return named(s, "SMB_add_bb.smb_add_cancel");
         }},
        {"List shares", [] { return the_new("smb_list_shell", SMB_list_shares); },
         [](Widget s, const std::string& p) {
             // Selecting position 1 with notification before returning gives Return a picked item
             // to remove; the plain "list" part leaves nothing selected.
             if (p == "picked list") XmListSelectPos(list_list, 1, True);
             return p == "list" || p == "picked list" ? list_list : named(s, "smb_list_bb." + p);
         }},
        {"NFS server", [] { return the_new("NFS_server_config_popup", nfs_server_config); },
         [](Widget s, const std::string& p) {
             return p == "toggle" ? nfs_t1 : named(s, "NFS_form." + p);
         }},
        {"Restart question", restart_question,
         [](Widget s, const std::string& p) {
             Widget box = named(s, "smb_rs_now");
             // Every other part name, "Restart" included, maps to the message box's OK button.
             if (p == "Don't Restart") return XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON);
             return XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON);
         }},
    };
    return dialogs;
}

// Each case names a dialog, the part that has the keyboard, the key pressed, and the button that
// key should press; nullptr means none.
const std::vector<key_case> share_key_cases = {
    {"SMB server", "field", XK_Return, "OK"},
    {"SMB server", "field", XK_Escape, "Cancel"},
    {"SMB server", "toggle", XK_Return, "OK"},
    {"SMB server", "Load defaults", XK_Return, "Load defaults"},
    {"SMB server", "Help", XK_Escape, "Cancel"},
    {"Add share", "field", XK_Return, "Add share"},
    {"Add share", "field", XK_Escape, "Cancel"},
    {"Add share", "toggle", XK_Return, "Add share"},
    {"Add share", "Help", XK_Return, "Help"},
    {"Add share", "Cancel", XK_Escape, "Cancel"},
    {"List shares", "list", XK_Return, nullptr}, // nothing picked, nothing removed
    {"List shares", "picked list", XK_Return, "Remove share"},
    {"List shares", "list", XK_Escape, "Cancel"},
    {"List shares", "Cancel", XK_Return, "Cancel"},
    {"NFS server", "toggle", XK_Return, "OK"},
    {"NFS server", "toggle", XK_Escape, "Cancel"},
    {"NFS server", "Help", XK_Return, "Help"},
    {"Restart question", "Restart", XK_Escape, "Don't Restart"},
    {"Restart question", "Don't Restart", XK_Return, "Don't Restart"},
};

const share_dialog& dialog_named(const std::string& name) {
    for (const share_dialog& d : share_dialogs())
        if (name == d.name) return d;
    // An unknown name records a failure but still returns the first dialog, so the caller gets a
    // reference and the test goes on, already failed.
    ADD_FAILURE() << "no dialog " << name;
    return share_dialogs().front();
}

} // namespace

TEST_F(ShareKeys, ReturnAndEscapePressTheButtonOfTheTable) {
    expect_key_table(
        share_key_cases, [](const std::string& dialog) { return dialog_named(dialog).open(); },
        [](const std::string& dialog, Widget shell, const std::string& part) {
            return dialog_named(dialog).part(shell, part);
        });
}

TEST_F(ShareKeys, ReturnInAFieldAsksForOneShareOnly) {
    // A name that is taken is refused, once, and the dialog stays to mend it.
    ASSERT_FALSE(smb_all_shares.empty());
    Widget shell = dialog_named("Add share").open();
    ASSERT_NE(shell, nullptr);
    // The field takes a non-const char*, hence the cast; an existing share's name makes the add
    // collide.
    XmTextFieldSetString(smb_new_share_name, const_cast<char*>(smb_all_shares[0].name.c_str()));
    size_t shares = smb_all_shares.size();
    StderrCapture err;
    press_key(smb_new_share_name, XK_Return);
    std::string said = err.text();
    // Exactly one newline on stderr means the refusal was reported once, not once per handler that
    // saw the Return.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(smb_all_shares.size(), shares);
    EXPECT_EQ(popups("SMB_add_share_popup").size(), 1u);
}

TEST_F(ShareKeys, TheRestartQuestionIsTitledWithItsQuestion) {
    Widget shell = restart_question();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell_title(shell), "Restart SMB server?");
}

TEST_F(ShareKeys, EveryWindowShowsTheWatchWhileTheRestartWaits) {
    // The init script's stand-in looks at the windows each time it is run.
    ASSERT_TRUE(
        exited_with(run_and_wait({"cp", "--", QUORVEL_CURSOR_PROBE, "/etc/rc.d/init.d/smb"}), 0));
    Widget nfs = dialog_named("NFS server").open();
    Widget question = restart_question();
    ASSERT_NE(nfs, nullptr);
    ASSERT_NE(question, nullptr);
    std::vector<Widget> windows = {top_level, nfs, question};
    // Before the restart no window shows the watch cursor: all three report "other".
    EXPECT_EQ(cursors_shown(windows), std::vector<std::string>(3, "other"));

    // Restart takes the question off the screen at once: the windows that stand while the
    // scripts run are the other two, and they answer meanwhile.
    windows.pop_back();
    TempDir out;
    std::string log = out / "during";
    // Counts the lines the probe has written to the log so far; reading the file each time lets
    // the wait loop see progress.
    auto probed = [&log] {
        std::string seen = read_file(log);
        return std::count(seen.begin(), seen.end(), '\n');
    };
    {
        // Both variables are scoped to this block, so the environment is restored before the log
        // is examined below.
        ScopedEnv ids("QUORVEL_PROBE_WINDOWS", window_ids(windows));
        ScopedEnv to("QUORVEL_PROBE_OUT", log);
        StderrCapture err;
        click(XmMessageBoxGetChild(named(question, "smb_rs_now"), XmDIALOG_OK_BUTTON));
        // The stop, five seconds, the start: the loop runs them; a hang ends at the bound.
        auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waits for at least four probe lines and for the busy state to end, pumping events every
        // 20 ms so the windows keep answering; the 60-second bound stops a hang from blocking the
        // suite.
        while ((probed() < 4 || busy_now()) && std::chrono::steady_clock::now() < bound) {
            pump();
            usleep(20000);
        }
        EXPECT_EQ(err.text(), "Restarting...\n");
    }
    std::string seen = read_file(log);
    EXPECT_EQ(probed(), 4) << "stop and start:\n" << seen;
    EXPECT_EQ(watch_lines(seen), 4u) << "while the scripts ran:\n" << seen;
    // After the restart the question has gone and both remaining windows show the ordinary cursor
    // again.
    EXPECT_TRUE(popups("smb_rs_now_popup").empty());
    EXPECT_EQ(cursors_shown({top_level, nfs}), std::vector<std::string>(2, "other")) << "after";
}
