// The NFS server dialog: preset from the lock file at each opening, and OK running the
// stand-in init script of tests/support/share_ns.sh once, with stop or start, only when the
// choice differs from what the dialog found.
#include "tests/gui/harness.h" // first: see there

#include "sharing/nfs.h"
#include "support/busy.h"
#include "tests/support/test_support.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dialog presets its choice from whether this path exists, so the tests create or remove it to
// set the state that the dialog finds.
const char lock_file[] = "/var/lock/subsys/nfs";

// Returns the log of script runs kept in the directory named by QUORVEL_NS_DIR; an empty string
// means no run since it was last cleared.
std::string calls() {
    return read_file(getenv("QUORVEL_NS_DIR") + std::string("/calls.log"));
}

// Truncates the log, so a later calls() compares only the runs that follow.
void clear_calls() {
    write_file(getenv("QUORVEL_NS_DIR") + std::string("/calls.log"), "", 0666);
}

// Only the presence of the lock file matters, so it is written empty; unlink on a missing file
// simply fails, which suits the false case.
void server_running(bool running) {
    if (running)
        write_file(lock_file, "");
    else
        unlink(lock_file);
}

// Takes the newest popup of that name, so a second opening yields the new dialog rather than the
// first; it returns nullptr when no popup opened.
Widget open_nfs() {
    activate_menu_item("share_nfs_config");
    std::vector<Widget> shells = popups("NFS_server_config_popup");
    return shells.empty() ? nullptr : shells.back();
}

Widget enable_of(Widget shell) {
    return named(shell, "NFS_form.NFS_rc.Enable NFS server");
}

Widget disable_of(Widget shell) {
    return named(shell, "NFS_form.NFS_rc.Disable NFS server");
}

// A failed ASSERT_NE returns only from this helper, and the calling test then goes on to its later
// checks.
void choose(Widget toggle) {
    ASSERT_NE(toggle, nullptr);
    click(toggle);
}

TEST(NfsServerDialog, StandsAsBuiltAndPresetFromTheLockFile) {
    server_running(true);
    Widget shell = open_nfs();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell, nfs_shell);
    check_popup_shell(shell, "Configure NFS Server");
    Widget form = named(shell, "NFS_form");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(XtClass(form), xmFormWidgetClass);
    Dimension width = 0;
    XtVaGetValues(form, XmNwidth, &width, nullptr);
    // The three buttons split this 240-wide form into 80-wide cells: OK at 0, Cancel at 80 and
    // Help at 160.
    EXPECT_EQ(width, 240);
    Widget rc = named(form, "NFS_rc");
    ASSERT_NE(rc, nullptr);
    Boolean radio = False;
    unsigned char orientation = 0;
    XtVaGetValues(rc, XmNradioBehavior, &radio, XmNorientation, &orientation, nullptr);
    EXPECT_TRUE(radio);
    EXPECT_EQ(orientation, XmVERTICAL);
    Widget focus = nullptr;
    XtVaGetValues(form, XmNinitialFocus, &focus, nullptr);
    EXPECT_EQ(focus, rc) << "the keys start at the choice";
    std::vector<Widget> toggles = live_children(rc);
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0], enable_of(shell)) << "Enable above Disable";
    EXPECT_EQ(toggles[0], nfs_t1);
    EXPECT_EQ(label_text(toggles[0]), "Enable NFS server");
    EXPECT_EQ(label_text(toggles[1]), "Disable NFS server");
    EXPECT_TRUE(XmToggleButtonGetState(toggles[0]));
    EXPECT_FALSE(XmToggleButtonGetState(toggles[1]));
    // The global follows the lock file: 1 with the file present, and 0 after it is removed and the
    // dialog reopened.
    EXPECT_EQ(nfs_is_running, 1);

    // OK, Cancel and Help in a row under the toggles.
    Widget ok = named(form, "OK"), cancel = named(form, "Cancel"), help = named(form, "Help");
    ASSERT_TRUE(ok && cancel && help);
    Dimension okw = 0, cw = 0;
    Position cx = 0, hx = 0, oky = 0, cy = 0;
    XtVaGetValues(ok, XmNwidth, &okw, XmNy, &oky, nullptr);
    XtVaGetValues(cancel, XmNwidth, &cw, XmNx, &cx, XmNy, &cy, nullptr);
    XtVaGetValues(help, XmNx, &hx, nullptr);
    EXPECT_EQ(okw, 80);
    EXPECT_EQ(cw, 80);
    EXPECT_EQ(cx, 80);
    EXPECT_EQ(hx, 160);
    EXPECT_EQ(oky, cy);
    click(help);
    EXPECT_EQ(popups("NFS_server_config_popup").size(), 1u) << "Help does nothing";
    click(cancel);
    EXPECT_TRUE(popups("NFS_server_config_popup").empty());
    // Cancel pops the dialog down and also clears nfs_shell.
    EXPECT_EQ(nfs_shell, nullptr);

    // Probed anew at every opening.
    server_running(false);
    shell = open_nfs();
    EXPECT_FALSE(XmToggleButtonGetState(enable_of(shell)));
    EXPECT_TRUE(XmToggleButtonGetState(disable_of(shell)));
    EXPECT_EQ(nfs_is_running, 0);
    close_by_window_manager(shell);
    EXPECT_TRUE(popups("NFS_server_config_popup").empty());
    // Neither Cancel nor the window manager's close runs the script.
    EXPECT_EQ(calls(), "");
}

TEST(NfsServerDialog, OkRunsTheScriptOnceAndOnlyForAChange) {
    // Each row gives the found state, the toggle clicked, whether Cancel ends the dialog, the
    // expected log and the expected nfs_is_running; for example {true, false, false} must log one
    // stop and end at 0.
    struct row {
        bool running;
        bool choose_enable;
        bool cancel;
        const char* log;
        unsigned char after;
    };
    const row rows[] = {
        {true, true, false, "", 1},
        {false, false, false, "", 0},
        {true, false, false, "/etc/rc.d/init.d/nfs stop uid=0\n", 0},
        {false, true, false, "/etc/rc.d/init.d/nfs start uid=0\n", 1},
        {true, false, true, "", 1},
        {false, true, true, "", 0},
    };
    for (const row& r : rows) {
        // The trace reads as three digits, such as "101" for a running server, Disable chosen,
        // then Cancel.
        SCOPED_TRACE(std::to_string(r.running) + std::to_string(r.choose_enable) +
                     std::to_string(r.cancel));
        clear_calls();
        server_running(r.running);
        Widget shell = open_nfs();
        ASSERT_NE(shell, nullptr);
        choose(r.choose_enable ? enable_of(shell) : disable_of(shell));
        click(named(shell, r.cancel ? "NFS_form.Cancel" : "NFS_form.OK"));
        EXPECT_TRUE(popups("NFS_server_config_popup").empty());
        // The script runs asynchronously, so the loop is pumped until the global reaches the row's
        // value before the log is read.
        EXPECT_TRUE(pump_until([&] { return nfs_is_running == r.after; })) << "the script ends";
        EXPECT_EQ(calls(), r.log);
    }
}

// Both dialogs probe the lock file while it exists, so each found the server running.
TEST(NfsServerDialog, EachDialogComparesWithWhatItFound) {
    clear_calls();
    server_running(true);
    Widget first = open_nfs();
    Widget second = open_nfs();
    ASSERT_NE(first, second);
    choose(disable_of(second));
    click(named(second, "NFS_form.OK"));
    EXPECT_TRUE(pump_until([] { return nfs_is_running == 0; }));
    EXPECT_EQ(calls(), "/etc/rc.d/init.d/nfs stop uid=0\n");
    // Closing the second dialog clears nfs_shell even though the first is still open.
    EXPECT_EQ(nfs_shell, nullptr) << "the globals named the second";

    // The first found the server running and is left so: nothing to run, and the state
    // the second made stands.
    click(named(first, "NFS_form.OK"));
    // The first dialog still holds its Enable preset, which matches what it found, so its OK adds
    // no run.
    EXPECT_EQ(calls(), "/etc/rc.d/init.d/nfs stop uid=0\n");
    EXPECT_EQ(nfs_is_running, 0);
}

TEST(NfsServerDialog, AFailingScriptIsReportedAndTheChoiceStands) {
    clear_calls();
    server_running(false);
    // The replaced script exits with status 4; the dialog must report this on stderr yet still
    // record the chosen state.
    write_file("/etc/rc.d/init.d/nfs", "#!/bin/sh\nexit 4\n", 0755);
    Widget shell = open_nfs();
    choose(enable_of(shell));
    StderrCapture err;
    click(named(shell, "NFS_form.OK"));
    EXPECT_TRUE(pump_until([] { return nfs_is_running == 1; }));
    EXPECT_EQ(err.text(), "quorvel: /etc/rc.d/init.d/nfs start failed: ended with status 4\n");
}

} // namespace

TEST(NfsServerDialog, AFifoInPlaceOfTheLockFileDoesNotHangIt) {
    unlink(lock_file);
    // A fifo makes an open for reading block until a writer appears, which is what the alarm below
    // guards against.
    ASSERT_EQ(mkfifo(lock_file, 0644), 0);
    alarm(30); // a probe that blocks on the fifo ends the test here instead of hanging it
    Widget shell = open_nfs();
    alarm(0);
    ASSERT_NE(shell, nullptr);
    // Only the path's existence decides the preset, so Enable is on even though nothing can be
    // read from the fifo.
    EXPECT_TRUE(XmToggleButtonGetState(enable_of(shell))) << "it could be opened";
    click(named(shell, "NFS_form.Cancel"));
    // The fifo is removed so that later tests start without a lock file.
    unlink(lock_file);
}

TEST(NfsServerDialog, TheWindowAnswersWhileTheScriptRuns) {
    clear_calls();
    server_running(true);
    // A stand-in that runs until the test lets it end.
    std::string go = getenv("QUORVEL_NS_DIR") + std::string("/go");
    // This script logs "$0 $*" only after the go file appears, and it writes no uid, so the final
    // log lacks the "uid=0" seen in the other tests.
    write_file("/etc/rc.d/init.d/nfs",
               "#!/bin/sh\nwhile [ ! -e " + go + " ]; do sleep 0.05; done\necho \"$0 $*\" >>" +
                   getenv("QUORVEL_NS_DIR") + "/calls.log\n",
               0755);
    Widget shell = open_nfs();
    choose(disable_of(shell));
    click(named(shell, "NFS_form.OK"));
    // Back in the loop while the script still runs: another dialog opens and closes.
    pump();
    // Nothing has been logged yet because the script is still waiting for the go file.
    EXPECT_EQ(calls(), "");
    Widget other = open_nfs();
    ASSERT_NE(other, nullptr);
    click(named(other, "NFS_form.Cancel"));
    EXPECT_TRUE(popups("NFS_server_config_popup").empty());
    EXPECT_EQ(calls(), "") << "still running";
    // busy_now reports the busy cursor that stays shown until the script ends.
    EXPECT_TRUE(busy_now()) << "the watch shows while it runs";
    write_file(go, "");
    EXPECT_TRUE(pump_until([] { return nfs_is_running == 0; }));
    EXPECT_FALSE(busy_now());
    EXPECT_EQ(calls(), "/etc/rc.d/init.d/nfs stop\n");
    // The finished script's process must be reaped, so the pump runs until no zombie children
    // remain.
    EXPECT_TRUE(pump_until([] { return zombie_children() == 0; }));
}
