// The configuration as the program reads and writes it at its real paths, and the question
// whether to restart the Samba daemons: its name, text and buttons, what each answer runs
// and says, and the faults of a write that fails (read-only /etc, a full disk, the file size
// limit), none of which may touch the old file or ask anything. Runs in the private mount
// namespace of tests/support/share_ns.sh, with its fixture and stand-in init scripts.
#include "tests/gui/harness.h"

#include "sharing/smbserver.h"
#include "smbmodel/smbconfig.h"
#include "smbmodel/smbstate.h"
#include "smbmodel/smbwrite.h"
#include "support/childproc.h"
#include "support/initscript.h"
#include "tests/support/smb_model.h"
#include "tests/support/test_support.h"

#include <Xm/MessageB.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char question_text[] = "A new configuration has been saved as /etc/smb.conf.  The old\n"
                             "configuration is in /etc/smb.conf.old.\n\n"
                             "In order for these changes to take effect, you must restart the\n"
                             "SMB daemons.  Do you wish to do that now?";

std::string ns_dir() {
    const char* d = getenv("QUORVEL_NS_DIR");
    return d ? d : "";
}

std::string calls_log() {
    return read_file(ns_dir() + "/calls.log");
}

std::vector<Widget> questions() {
    return dialog_boxes("smb_rs_now");
}

Widget button_of(Widget box, unsigned char which) {
    return XmMessageBoxGetChild(box, which);
}

class SmbRestart : public ::testing::Test {
  protected:
    void SetUp() override {
        if (ns_dir().empty()) GTEST_SKIP() << "runs only inside tests/support/share_ns.sh";
        fixture_ = read_file("/etc/smb.conf");
    }
    std::string fixture_;
};

} // namespace

TEST_F(SmbRestart, StartUpReadTheFixtureAndTheLockFile) {
    EXPECT_EQ(smb_conf_exists, 1);
    EXPECT_EQ(smb_is_running, 1);
    ASSERT_GE(smb_n_shares, 1);
    EXPECT_EQ(smb_all_shares[0].name, "Projects");
    EXPECT_EQ(smb_global_section.workgroup, "OFFICE NET");
}

// A model dump taken before the write shows that writing only reads the model. Standard error is
// captured from before the write, so any message the write itself printed would show in the empty
// check at the end.
TEST_F(SmbRestart, AWriteKeepsTheBackupAndAsksOnceEachTime) {
    smb_model_dump model = dump_smb_model();
    StderrCapture err;
    write_smb_config(1);
    pump();
    EXPECT_EQ(read_file("/etc/smb.conf"), smb_config_text());
    EXPECT_EQ(read_file("/etc/smb.conf.old"), fixture_);
    EXPECT_EQ(dump_smb_model(), model) << "writing changes nothing in the model";

    std::vector<Widget> asked = questions();
    ASSERT_EQ(asked.size(), 1u);
    Widget box = asked[0];
    EXPECT_TRUE(XtIsManaged(box));
    EXPECT_EQ(message_text(box), question_text);
    EXPECT_EQ(label_text(button_of(box, XmDIALOG_OK_BUTTON)), "Restart");
    EXPECT_EQ(label_text(button_of(box, XmDIALOG_CANCEL_BUTTON)), "Don't Restart");
    EXPECT_EQ(label_text(button_of(box, XmDIALOG_HELP_BUTTON)), "Help");
    Dimension width = 0;
    XtVaGetValues(box, XmNwidth, &width, nullptr);
    EXPECT_EQ(width, 500);
    unsigned char style = 0;
    XtVaGetValues(box, XmNdialogStyle, &style, nullptr);
    EXPECT_EQ(style, XmDIALOG_MODELESS);

    click(button_of(box, XmDIALOG_HELP_BUTTON));
    pump();
    EXPECT_EQ(questions().size(), 1u) << "Help does nothing";

    // After the first write, /etc/smb.conf holds smb_config_text(). The second write moves that to
    // /etc/smb.conf.old, so the backup now equals the new text and no longer equals the fixture.
    write_smb_config(1);
    pump();
    EXPECT_EQ(questions().size(), 2u) << "every write asks anew";
    EXPECT_EQ(read_file("/etc/smb.conf.old"), smb_config_text());
    EXPECT_EQ(err.text(), "");
    // Nothing was answered, so no init script has run and the log is still empty.
    EXPECT_EQ(calls_log(), "");
}

TEST_F(SmbRestart, DontRestartClosesAndSaysSo) {
    write_smb_config(1);
    pump();
    ASSERT_EQ(questions().size(), 1u);
    StderrCapture err;
    // The capture starts after the write, so only what the answer prints is caught.
    click(button_of(questions()[0], XmDIALOG_CANCEL_BUTTON));
    pump();
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(err.text(), "OK, not restarting.\n");
    EXPECT_EQ(calls_log(), "");
}

TEST_F(SmbRestart, AWindowManagerCloseAnswersNothing) {
    write_smb_config(1);
    pump();
    ASSERT_EQ(questions().size(), 1u);
    StderrCapture err;
    // XtParent of the message box is its dialog shell, the window that the window manager closes.
    close_by_window_manager(XtParent(questions()[0]));
    pump();
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(calls_log(), "");
}

// Counts newline characters only, so a last line without one is not counted: "a\nb" gives 1.
size_t lines_in(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(SmbRestart, RestartStopsAndStartsFiveSecondsLaterAndTheWindowAnswersMeanwhile) {
    // A stand-in that notes when it began and ended, in nanoseconds; "stop" runs until the
    // test lets it end.
    std::string go = ns_dir() + "/go";
    write_file("/etc/rc.d/init.d/smb",
               "#!/bin/sh\nbegan=$(date +%s%N)\n[ \"$1\" = stop ] && while [ ! -e " + go +
                   " ]; do sleep 0.05; done\necho \"$0 $* uid=$(id -u) $began $(date +%s%N)\" >>" +
                   ns_dir() + "/calls.log\n",
               0755);
    write_smb_config(1);
    pump();
    ASSERT_EQ(questions().size(), 1u);
    StderrCapture err;
    click(button_of(questions()[0], XmDIALOG_OK_BUTTON));
    pump();
    EXPECT_TRUE(questions().empty()) << "the question goes at once";

    // The loop is free while "stop" runs: the menus work and another question can be asked.
    EXPECT_EQ(calls_log(), "");
    // While "stop" is still blocked, a popup from the menu shows that the event loop still
    // dispatches.
    activate_menu_item("help_about");
    EXPECT_FALSE(popups().empty());
    write_smb_config(1);
    pump();
    EXPECT_EQ(questions().size(), 1u);
    // This answer prints "OK, not restarting." while the restart is pending, which is why that
    // line follows "Restarting..." below.
    click(button_of(questions()[0], XmDIALOG_CANCEL_BUTTON));
    EXPECT_EQ(calls_log(), "") << "still running";

    // Creating the go file ends the stop loop. Only then can the start, five seconds later, be
    // logged.
    write_file(go, "");
    EXPECT_TRUE(pump_until([] { return lines_in(calls_log()) >= 2; })) << calls_log();
    EXPECT_EQ(err.text(), "Restarting...\nOK, not restarting.\n");

    std::string log = calls_log();
    long long stop_began = 0, stop_ended = 0, start_began = 0, start_ended = 0;
    char stop_arg[16] = "", start_arg[16] = "";
    // Each %15s fits its 16-byte array. The result is 6 only when both lines parse whole, with uid
    // 0 in each.
    ASSERT_EQ(sscanf(log.c_str(),
                     "/etc/rc.d/init.d/smb %15s uid=0 %lld %lld\n"
                     "/etc/rc.d/init.d/smb %15s uid=0 %lld %lld\n",
                     stop_arg, &stop_began, &stop_ended, start_arg, &start_began, &start_ended),
              6)
        << log;
    EXPECT_STREQ(stop_arg, "stop");
    EXPECT_STREQ(start_arg, "start");
    // 5,000,000,000 ns is five seconds, measured from the moment stop ended, not from when it
    // began.
    EXPECT_GE(start_began - stop_ended, 5'000'000'000LL) << "five seconds after stop ended";
    EXPECT_EQ(lines_in(log), 2u);
    // Every child the restart started must be waited for, or it would remain a zombie.
    EXPECT_TRUE(pump_until([] { return zombie_children() == 0; })) << "every script reaped";
}

TEST_F(SmbRestart, AScriptThatHangsIsToldAndLeftToFinish) {
    std::string go = ns_dir() + "/go";
    write_file("/etc/rc.d/init.d/smb",
               "#!/bin/sh\nwhile [ ! -e " + go + " ]; do sleep 0.05; done\n", 0755);
    std::string told;
    bool ended = false;
    StderrCapture err;
    // The 2000 limit matches "after 2 seconds" in the message. The first callback receives whether
    // the script succeeded, so ended becomes true only on success. The second callback receives
    // the notice text.
    run_init_script_watched(
        XtWidgetToApplicationContext(top_level), "/etc/rc.d/init.d/smb", "stop", 2000,
        [&ended](bool ok) { ended = ok; }, [&told](const std::string& m) { told = m; });
    EXPECT_TRUE(pump_until([&told] { return !told.empty(); }));
    EXPECT_EQ(told, "/etc/rc.d/init.d/smb stop is still running after 2 seconds: it is left "
                    "to finish");
    EXPECT_FALSE(ended);
    write_file(go, "");
    // The loop ends with sleep's status 0, so the script exits 0 and the first callback reports
    // true.
    EXPECT_TRUE(pump_until([&ended] { return ended; }));
    // The same notice also goes to standard error, prefixed with "quorvel: ".
    EXPECT_EQ(err.text(), "quorvel: " + told + "\n");
}

TEST_F(SmbRestart, AFailingScriptIsReported) {
    // The script exits 3 on every call. Start is still run after a failed stop, and each failure
    // is reported on its own line.
    write_file("/etc/rc.d/init.d/smb", "#!/bin/sh\nread line\nexit 3\n", 0755);
    write_smb_config(1);
    pump();
    ASSERT_EQ(questions().size(), 1u);
    StderrCapture err;
    click(button_of(questions()[0], XmDIALOG_OK_BUTTON));
    // so_far reads the capture while it is still open, so the wait can watch the lines arrive.
    EXPECT_TRUE(pump_until([&err] { return lines_in(err.so_far()) >= 3; }));
    // "read" finds standard input at its end at once: the script never waits for a terminal.
    EXPECT_EQ(err.text(), "Restarting...\n"
                          "quorvel: /etc/rc.d/init.d/smb stop failed: ended with status 3\n"
                          "quorvel: /etc/rc.d/init.d/smb start failed: ended with status 3\n");
    EXPECT_TRUE(questions().empty());
}

// Each fault: the old file stays whole, no temporary file is left, nothing is asked, and
// the reason reaches standard error.
class SmbWriteFault : public SmbRestart {
  protected:
    // The /etc listing is taken before the write, so a left-over temporary file or a changed
    // backup would show as a difference.
    void expect_refused(const std::string& reason) {
        std::vector<std::string> before = etc_smb_names();
        StderrCapture err;
        write_smb_config(1);
        pump();
        EXPECT_EQ(err.text(), "quorvel: cannot write /etc/smb.conf: " + reason + "\n");
        EXPECT_TRUE(questions().empty());
        // The same words in a warning over the main window.
        std::vector<std::string> shown;
        // Each warning shell is destroyed after its text is read, so none stays behind for later
        // tests.
        for (Widget shell : popups("smb_warning_popup")) {
            if (Widget box = named(shell, "smb_warning")) shown.push_back(message_text(box));
            XtDestroyWidget(shell);
        }
        pump();
        EXPECT_EQ(shown, std::vector<std::string>{"cannot write /etc/smb.conf: " + reason});
        EXPECT_EQ(read_file("/etc/smb.conf"), fixture_);
        EXPECT_EQ(etc_smb_names(), before);
    }
    // Names every entry of /etc that contains "smb.conf". With -A, hidden temporary files are
    // listed too.
    static std::vector<std::string> etc_smb_names() {
        std::vector<std::string> out;
        run_and_read_lines({"ls", "-A", "/etc"}, [&out](const std::string& name) {
            if (name.find("smb.conf") != std::string::npos) out.push_back(name);
        });
        return out;
    }
};

TEST_F(SmbWriteFault, ReadOnlyEtc) {
    // The bind onto itself makes /etc a mount of its own, so the following remount makes only /etc
    // read-only.
    ASSERT_TRUE(exited_with(run_and_wait({"mount", "--bind", "/etc", "/etc"}), 0));
    ASSERT_TRUE(exited_with(run_and_wait({"mount", "-o", "remount,bind,ro", "/etc"}), 0));
    expect_refused("Read-only file system");
}

TEST_F(SmbWriteFault, FullDisk) {
    // The tmpfs hides the real /etc in this namespace, so the configuration must be written anew.
    // The model must also note the state of that new file.
    ASSERT_TRUE(
        exited_with(run_and_wait({"mount", "-t", "tmpfs", "-o", "size=16k", "tmpfs", "/etc"}), 0));
    write_file("/etc/smb.conf", fixture_);
    smb_note_read_state("/etc/smb.conf"); // the model's file, now on the small disk
    // 20000 characters exceed the 16k (16384-byte) tmpfs, so the write runs out of space.
    smb_all_shares[0].comment = std::string(20000, 'c');
    expect_refused("No space left on device");
}

TEST_F(SmbWriteFault, FileSizeLimit) {
    std::string text = smb_config_text();
    // The output must be over 1024 bytes, or the limit set below would never be reached.
    ASSERT_GT(text.size(), 1024u);
    struct rlimit old, small = {1024, 1024};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays, so the old limit can be set back
    // afterwards.
    small.rlim_max = old.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expect_refused("File too large");
    setrlimit(RLIMIT_FSIZE, &old);
}

TEST_F(SmbWriteFault, AnImmutableFileKeepsTheEarlierBackup) {
    // The new file and the new backup can be made beside it; only the last step, the new
    // file taking its place, fails. The earlier backup must still be there, as it was.
    const std::string older = "; the backup of an earlier write\n[older]\npath = /srv/older\n";
    write_file("/etc/smb.conf.old", older);
    ASSERT_TRUE(exited_with(run_and_wait({"chattr", "+i", "/etc/smb.conf"}), 0));
    expect_refused("Operation not permitted");
    EXPECT_EQ(read_file("/etc/smb.conf.old"), older);
    // The flag is cleared so that later tests can write the file again.
    run_and_wait({"chattr", "-i", "/etc/smb.conf"});
}

TEST_F(SmbRestart, ALinkedConfigurationStaysALink) {
    ASSERT_EQ(rename("/etc/smb.conf", "/etc/smb-real.conf"), 0);
    // The link target is relative, so it resolves within /etc.
    ASSERT_EQ(symlink("smb-real.conf", "/etc/smb.conf"), 0);
    write_smb_config(1);
    pump();
    struct stat st;
    ASSERT_EQ(lstat("/etc/smb.conf", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file("/etc/smb-real.conf"), smb_config_text());
    // The backup is a regular file holding the old contents, not a second link.
    ASSERT_EQ(lstat("/etc/smb.conf.old", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file("/etc/smb.conf.old"), fixture_);
    EXPECT_EQ(questions().size(), 1u);
}

// The README's setup for a Samba that reads /etc/samba/smb.conf and runs under systemd: the
// link at the real path stays a link, and the two-line init scripts hand their argument on.
TEST_F(SmbRestart, TheSystemdSetupOfTheReadmeWorks) {
    // An /etc/samba that already exists is accepted.
    ASSERT_EQ(mkdir("/etc/samba", 0755) == 0 || errno == EEXIST, true);
    ASSERT_EQ(rename("/etc/smb.conf", "/etc/samba/smb.conf"), 0);
    ASSERT_EQ(symlink("samba/smb.conf", "/etc/smb.conf"), 0);
    write_file("/etc/rc.d/init.d/smb", "#!/bin/sh\nexec systemctl \"$1\" smbd nmbd\n", 0755);
    write_file("/etc/rc.d/init.d/nfs", "#!/bin/sh\nexec systemctl \"$1\" nfs-server\n", 0755);
    TempDir bin;
    chmod(bin.path().c_str(), 0755);
    write_file(bin / "systemctl", "#!/bin/sh\necho \"systemctl $*\" >>" + ns_dir() + "/calls.log\n",
               0755);
    ScopedEnv path("PATH", bin.path() + ":" + getenv("PATH"));
    // The model is cleared and read again, so it comes from the file behind the new link.
    smb_reset_model();
    scan_for_smb();
    ASSERT_EQ(smb_all_shares.empty(), false) << "read through the link";

    write_smb_config(1);
    pump();
    struct stat st;
    ASSERT_EQ(lstat("/etc/smb.conf", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file("/etc/samba/smb.conf"), smb_config_text());
    // The backup is made beside the link in /etc, not beside the real file.
    EXPECT_EQ(read_file("/etc/smb.conf.old"), fixture_);
    ASSERT_EQ(questions().size(), 1u);
    StderrCapture err;
    click(button_of(questions()[0], XmDIALOG_OK_BUTTON));
    EXPECT_TRUE(pump_until([] { return lines_in(calls_log()) >= 2; }));
    EXPECT_EQ(err.text(), "Restarting...\n");
    EXPECT_EQ(calls_log(), "systemctl stop smbd nmbd\nsystemctl start smbd nmbd\n");

    // Running the nfs script directly shows it hands its argument on to systemctl as well.
    ASSERT_TRUE(exited_with(run_and_wait({"/etc/rc.d/init.d/nfs", "stop"}), 0));
    EXPECT_EQ(calls_log(),
              "systemctl stop smbd nmbd\nsystemctl start smbd nmbd\nsystemctl stop nfs-server\n");
}
