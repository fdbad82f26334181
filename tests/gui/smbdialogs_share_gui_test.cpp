// The Share menu's Samba dialogs, driven as a person would: the SMB server dialog with its
// notebook pages, adding a share and listing shares to remove one. Each writes the real
// /etc/smb.conf, so these run in the private mount namespace of tests/support/share_ns.sh,
// with its fixture file, lock files and stand-in init scripts.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "sharing/smbserver.h"
#include "sharing/smbshare.h"
#include "smbmodel/smbconfig.h"
#include "smbmodel/smbwrite.h"
#include "support/childproc.h"
#include "support/xmholders.h"
#include "tests/support/smb_model.h"
#include "tests/support/test_support.h"

#include <X11/keysym.h>
#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Notebook.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each dialog here writes this file, and the tests read it back. start_with replaces or removes it
// first, so every test begins from a file it chose.
const char conf[] = "/etc/smb.conf";
// A successful write leaves the earlier file here;
// OkUnchangedKeepsTheModelAndRewritesTheFileWithABackup finds the fixture text in it. A backup
// missing after a refused, cancelled or failed write is how the tests tell that nothing was
// written.
const char backup[] = "/etc/smb.conf.old";

// Shells of one name come back in the order they popped up, as
// AWriteWithZeroTakesTheFieldsOfTheDialogOpenedLast checks with {first, second}. So the last one
// is the dialog just opened, and null means none stands.
Widget newest(const std::string& shell_name) {
    std::vector<Widget> shells = popups(shell_name);
    return shells.empty() ? nullptr : shells.back();
}

// The model read afresh from `text` as /etc/smb.conf (none for null), the server running or
// not, and no backup: as start-up would have left it.
void start_with(const char* text, bool running) {
    // The backup goes first, so a backup found later can only come from this test's own write.
    unlink(backup);
    // Null removes the file, so the scan below finds none and the dialog shows its defaults, as
    // WithoutAFileShowsTheDefaultsUntilTheModelIsWritten expects.
    if (text)
        write_file(conf, text);
    else
        unlink(conf);
    // The lock file marks the server as running. With false, TheNotebookFollowsTheArmedToggle
    // finds Disable set and the notebook insensitive.
    if (running)
        write_file("/var/lock/subsys/smb", "");
    else
        unlink("/var/lock/subsys/smb");
    // The model is cleared before the scan, so shares, sections and tmp_is_shared left by an
    // earlier test do not carry over into this one.
    smb_reset_model();
    scan_for_smb();
}

// A write that succeeds leaves exactly one restart question; a refused or failed write leaves
// none. The tests count the questions to tell these cases apart.
std::vector<Widget> questions() {
    return dialog_boxes("smb_rs_now");
}

// Answers every restart question standing with "Don't Restart".
void dont_restart() {
    // Cancel is the Don't Restart answer. OkUnchangedKeepsTheModelAndRewritesTheFileWithABackup
    // shows it prints "OK, not restarting." on standard error.
    for (Widget box : questions())
        click(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    // The pump lets the answers' callbacks run and the boxes go, so the next count of questions
    // starts from none.
    pump();
}

// The texts of the warnings standing over the dialog `shell`.
std::vector<std::string> warnings_over(Widget shell) {
    // Only warnings popped up over this one dialog are counted.
    // AFailedWriteIsShownAndTheDialogStays has a server dialog, an add dialog and a list dialog
    // standing at once, each with its own warning.
    std::vector<std::string> out;
    for (Widget p : popups_of(shell, "smb_warning_popup"))
        if (Widget box = named(p, "smb_warning")) out.push_back(message_text(box));
    return out;
}

void close_warnings_over(Widget shell) {
    // OK on each warning closes it; the dialog under it stays, so a test can change a field and
    // press OK again.
    for (Widget p : popups_of(shell, "smb_warning_popup"))
        if (Widget box = named(p, "smb_warning"))
            click(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON));
    pump();
}

bool is_set(Widget toggle) {
    return XmToggleButtonGetState(toggle);
}

void type_into(Widget field, const std::string& text) {
    // An ASSERT in a void helper returns only from the helper. The failure is recorded, but the
    // calling test goes on.
    ASSERT_NE(field, nullptr);
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
}

void set_toggle(Widget toggle, bool on) {
    ASSERT_NE(toggle, nullptr);
    // Passing True runs the toggle's value-changed callbacks, as a click would.
    // TheNotebookFollowsTheArmedToggle and TwoDialogsEachActOnTheirOwnWidgets rely on those
    // callbacks to change the notebook's sensitivity.
    XmToggleButtonSetState(toggle, on, True);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops each line end. A last line without one still counts, and an empty text gives
    // no lines.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines of one section of the written file, from its header to the empty line after it.
std::vector<std::string> section_of(const std::string& file, const std::string& header) {
    // Taking starts at the line equal to the header and ends at the first empty line after it. A
    // missing header gives an empty vector. A section at the end of the file with no empty line
    // after it is taken to the end.
    std::vector<std::string> all = lines_of(file), out;
    bool in = false;
    for (const std::string& line : all) {
        // The header itself is pushed too, because the check for an empty line comes after this
        // test. That is why the expected vectors begin with "[tmp]" or "[Team Docs]".
        if (line == header) in = true;
        if (!in) continue;
        if (line.empty()) break;
        out.push_back(line);
    }
    return out;
}

// What testparm, Samba's own reader, says of one parameter of a section of `file`.
std::string samba_says(const std::string& file, const std::string& section,
                       const std::string& parameter) {
    // testparm -s with a section and parameter name prints the value Samba settles on, including
    // what comes from [global] (WhatTheUserLeftAloneIsGlobals depends on that). The lines are
    // joined with nothing between them, so a one-line value comes back bare, and testparm's exit
    // status is not checked here.
    std::string out;
    run_and_read_lines(
        {"testparm", "-s", "--section-name=" + section, "--parameter-name=" + parameter, file},
        [&](const std::string& line) { out += line; });
    return out;
}

// The "smb_g_t1" fields of a page, in creation order.
std::vector<Widget> fields_of(Widget page) {
    // Several fields of a page share the name smb_g_t1, so only their creation order tells them
    // apart. On the Global page the three found must be smb_g_t1, smb_g_t4 and smb_g_t6.
    std::vector<Widget> out;
    for (Widget w : live_children(page))
        if (std::string(XtName(w)) == "smb_g_t1") out.push_back(w);
    return out;
}

std::vector<Widget> pages_of(Widget shell) {
    // The notebook also holds tabs, which alternate with the pages, so only children named
    // SMB_page are kept. The layout test expects three.
    std::vector<Widget> out;
    for (Widget w : live_children(named(shell, "SMB_topform.SMB_notebook")))
        if (std::string(XtName(w)) == "SMB_page") out.push_back(w);
    return out;
}

// The icon selected first fills the Path field. "alpha" gives the fixture home plus "/alpha"; an
// empty name leaves the field empty.
Widget open_add_dialog(const std::string& select = "") {
    select_icon(select);
    activate_menu_item("share_smb_addshare");
    return newest("SMB_add_share_popup");
}

Widget open_list_dialog() {
    activate_menu_item("share_smb_listshares");
    return newest("smb_list_shell");
}

Widget open_server_dialog() {
    activate_menu_item("share_smb_config");
    return newest("SMB_server_config_popup");
}

// ---- The SMB server dialog ----

TEST(SmbServerDialog, StandsAsBuiltWithItsPagesAndTabs) {
    // The file is read and written back through start_with, so the backup is cleared and the model
    // rescanned. With running true, the dialog opens with Enable set.
    start_with(read_file(conf).c_str(), true);
    Widget shell = open_server_dialog();
    check_popup_shell(shell, "Configure SMB Server");
    Dimension width = 0;
    XtVaGetValues(shell, XmNwidth, &width, nullptr);
    EXPECT_EQ(width, 480);
    Widget form = named(shell, "SMB_topform");
    ASSERT_NE(form, nullptr);
    // The global smb_form names the form of the dialog opened last.
    // TwoDialogsEachActOnTheirOwnWidgets relies on this too.
    EXPECT_EQ(form, smb_form);
    Widget off = named(form, "SMB_server_rc.SMB_toggle_off");
    Widget on = named(form, "SMB_server_rc.SMB_toggle_on");
    ASSERT_TRUE(off && on);
    EXPECT_EQ(label_text(off), "Disable SMB server");
    EXPECT_EQ(label_text(on), "Enable SMB server");
    EXPECT_TRUE(is_set(on));
    EXPECT_FALSE(is_set(off));

    Widget nb = named(form, "SMB_notebook");
    ASSERT_EQ(nb, smb_notebook);
    EXPECT_EQ(XtClass(nb), xmNotebookWidgetClass);
    unsigned char placement = 0, orientation = 0, binding = 0;
    Dimension binding_width = 0;
    XtVaGetValues(nb, XmNbackPagePlacement, &placement, XmNorientation, &orientation,
                  XmNbindingType, &binding, XmNbindingWidth, &binding_width, nullptr);
    EXPECT_EQ(placement, XmTOP_RIGHT);
    EXPECT_EQ(orientation, XmVERTICAL);
    EXPECT_EQ(binding, XmSOLID);
    EXPECT_EQ(binding_width, 10);
    // The server is running, so the notebook's pages take input from the start.
    EXPECT_TRUE(XtIsSensitive(nb));

    // Pages and their tabs alternate; each tab leads to the page made before it.
    std::vector<std::string> order;
    // Besides pages and major tabs, the notebook has other kinds of children, which are skipped.
    // Each kept child is written as name:page, so "Global:1" is the tab that leads to page 1.
    for (Widget w : live_children(nb)) {
        unsigned char type = 0;
        int page = 0;
        XtVaGetValues(w, XmNnotebookChildType, &type, XmNpageNumber, &page, nullptr);
        if (type == XmPAGE || type == XmMAJOR_TAB)
            order.push_back(std::string(XtName(w)) + ":" + std::to_string(page));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"SMB_page:1", "Global:1", "SMB_page:2", "Printers:2",
                                               "SMB_page:3", "Home Dirs:3"}));
    std::vector<Widget> pages = pages_of(shell);
    ASSERT_EQ(pages.size(), 3u);
    for (Widget page : pages) {
        Dimension h = 0;
        XtVaGetValues(page, XmNheight, &h, nullptr);
        EXPECT_EQ(h, 250);
    }
    // Page 1, the Global page, is shown when the dialog opens; the tests that type on pages 2 and
    // 3 turn to them first.
    int current = 0;
    XtVaGetValues(nb, XmNcurrentPageNumber, &current, nullptr);
    EXPECT_EQ(current, 1) << "the Global page comes first";
    // The keys start in Allow hosts, found through the notebook and its page.
    Widget focus = form;
    // Initial focus is followed at most three levels: form to notebook, notebook to page, page to
    // field. A null on the way ends the walk and fails the check below.
    for (int depth = 0; depth < 3 && focus; ++depth) {
        Widget next = nullptr;
        XtVaGetValues(focus, XmNinitialFocus, &next, nullptr);
        focus = next;
    }
    EXPECT_EQ(focus, smb_g_t1) << "typing starts in Allow hosts";

    // Each entry names a child of the Global page with its class, its place and the text its label
    // must show. The Security choice is the row column smb_g_rc1 at 77, 98.
    check_layout(
        pages[0],
        {
            {"Allow hosts:", xmLabelWidgetClass, 20, 16, 0, 0, "Allow hosts:"},
            {"Encrypt Passwords", xmToggleButtonWidgetClass, 20, 42, 0, 0, "Encrypt Passwords"},
            {"Load printers from /etc/printcap", xmToggleButtonWidgetClass, 20, 162, 0, 0,
             "Load printers from /etc/printcap"},
            {"Password server:", xmLabelWidgetClass, 20, 75, 0, 0, nullptr},
            {"Security:", xmLabelWidgetClass, 20, 105, 0, 0, "Security:"},
            {"smb_g_rc1", xmRowColumnWidgetClass, 77, 98, 0, 0, nullptr},
            {"Workgroup:", xmLabelWidgetClass, 20, 135, 0, 0, nullptr},
            {"Share /tmp", xmToggleButtonWidgetClass, 20, 187, 0, 0, "Share /tmp"},
        });
    // Field names repeat, so the fields are matched to the globals by creation order, and the
    // toggles by name.
    std::vector<Widget> g = fields_of(pages[0]);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0], smb_g_t1);
    EXPECT_EQ(g[1], smb_g_t4);
    EXPECT_EQ(g[2], smb_g_t6);
    EXPECT_EQ(named(pages[0], "Encrypt Passwords"), smb_g_t2);
    EXPECT_EQ(named(pages[0], "Load printers from /etc/printcap"), smb_g_t3);
    EXPECT_EQ(named(pages[0], "smb_g_rc1.User"), smb_g_t5a);
    EXPECT_EQ(named(pages[0], "smb_g_rc1.Share"), smb_g_t5b);
    EXPECT_EQ(named(pages[0], "smb_g_rc1.Server"), smb_g_t5c);
    EXPECT_EQ(named(pages[0], "Share /tmp"), smb_tmp_share);
    unsigned char rc_orientation = 0;
    Boolean radio = False;
    // A horizontal row column with radio behaviour lets only one of User, Share and Server be set
    // at a time. The Security steps of EachChangeChangesItsOwnParametersAndNothingElse need that.
    XtVaGetValues(named(pages[0], "smb_g_rc1"), XmNorientation, &rc_orientation, XmNradioBehavior,
                  &radio, nullptr);
    EXPECT_EQ(rc_orientation, XmHORIZONTAL);
    EXPECT_TRUE(radio);

    // On the Printers page, Printable and Writable take a second row of toggles, so Create mode
    // stands at 93. On the Home Dirs page, which has a single row, it stands at 73.
    check_layout(pages[1], {
                               {"Comment:", xmLabelWidgetClass, 20, 16, 0, 0, "Comment:"},
                               {"Browseable", xmToggleButtonWidgetClass, 20, 42, 0, 0, nullptr},
                               {"Public", xmToggleButtonWidgetClass, 180, 42, 0, 0, nullptr},
                               {"Printable", xmToggleButtonWidgetClass, 20, 62, 0, 0, nullptr},
                               {"Writable", xmToggleButtonWidgetClass, 180, 62, 0, 0, nullptr},
                               {"Create mode:", xmLabelWidgetClass, 20, 93, 0, 0, nullptr},
                           });
    std::vector<Widget> p = fields_of(pages[1]);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], smb_p_t1);
    EXPECT_EQ(p[1], smb_p_t6);
    EXPECT_EQ(named(pages[1], "Browseable"), smb_p_t2);
    EXPECT_EQ(named(pages[1], "Public"), smb_p_t3);
    EXPECT_EQ(named(pages[1], "Printable"), smb_p_t4);
    EXPECT_EQ(named(pages[1], "Writable"), smb_p_t5);

    check_layout(pages[2], {
                               {"Comment:", xmLabelWidgetClass, 20, 16, 0, 0, nullptr},
                               {"Browseable", xmToggleButtonWidgetClass, 20, 42, 0, 0, nullptr},
                               {"Read only", xmToggleButtonWidgetClass, 180, 42, 0, 0, "Read only"},
                               {"Create mode:", xmLabelWidgetClass, 20, 73, 0, 0, nullptr},
                           });
    std::vector<Widget> h = fields_of(pages[2]);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], smb_h_t1);
    EXPECT_EQ(h[1], smb_h_t4);
    EXPECT_EQ(named(pages[2], "Browseable"), smb_h_t2);
    EXPECT_EQ(named(pages[2], "Read only"), smb_h_t3);

    // Field positions (their widths are the toolkit's own).
    const std::pair<Widget, std::pair<Position, Position>> field_places[] = {
        {smb_g_t1, {140, 10}}, {smb_g_t4, {140, 69}}, {smb_g_t6, {140, 129}}, {smb_p_t1, {120, 10}},
        {smb_p_t6, {120, 89}}, {smb_h_t1, {120, 10}}, {smb_h_t4, {120, 69}}};
    for (const auto& [field, xy] : field_places) {
        Position x = 0, y = 0;
        XtVaGetValues(field, XmNx, &x, XmNy, &y, nullptr);
        EXPECT_EQ(x, xy.first);
        EXPECT_EQ(y, xy.second);
    }

    // The row below the notebook: Load defaults across, then OK, Cancel and Help.
    Widget defaults = named(form, "Load defaults");
    Widget ok = named(form, "OK"), cancel = named(form, "Cancel"), help = named(form, "Help");
    ASSERT_TRUE(defaults && ok && cancel && help);
    Dimension dw = 0, okw = 0, cw = 0;
    Position dy = 0, oky = 0, cx = 0, hx = 0;
    XtVaGetValues(defaults, XmNwidth, &dw, XmNy, &dy, nullptr);
    XtVaGetValues(ok, XmNwidth, &okw, XmNy, &oky, nullptr);
    XtVaGetValues(cancel, XmNwidth, &cw, XmNx, &cx, nullptr);
    XtVaGetValues(help, XmNx, &hx, nullptr);
    // Load defaults spans the 480 of the dialog. OK, Cancel and Help are 160 each, starting at 0,
    // 160 and 320, so the three fill the same 480 on the row below it.
    EXPECT_EQ(dw, 480);
    EXPECT_EQ(okw, 160);
    EXPECT_EQ(cw, 160);
    EXPECT_GT(oky, dy);
    EXPECT_EQ(cx, 160);
    EXPECT_EQ(hx, 320);

    // Help does nothing, and the dialog stays.
    click(help);
    EXPECT_EQ(popups("SMB_server_config_popup").size(), 1u);
    EXPECT_TRUE(questions().empty());
}

TEST(SmbServerDialog, ShowsTheModelReadFromTheFile) {
    start_with(read_file(conf).c_str(), true);
    Widget shell = open_server_dialog();
    ASSERT_NE(shell, nullptr);
    // The field is compared both with the model and with the fixture's own text, so a field filled
    // from somewhere other than the file would fail here.
    EXPECT_EQ(text_value(smb_g_t1), smb_global_section.allow_hosts);
    EXPECT_EQ(text_value(smb_g_t1), "192.168.1. 127.");
    EXPECT_EQ(text_value(smb_g_t4), "pdc1");
    EXPECT_EQ(text_value(smb_g_t6), "OFFICE NET");
    EXPECT_FALSE(is_set(smb_g_t2)); // encrypt passwords = No
    EXPECT_FALSE(is_set(smb_g_t3)); // Load Printers=false
    // The fixture chooses User security; the radio row leaves the other two unset.
    EXPECT_TRUE(is_set(smb_g_t5a));
    EXPECT_FALSE(is_set(smb_g_t5b));
    EXPECT_FALSE(is_set(smb_g_t5c));
    EXPECT_TRUE(is_set(smb_tmp_share));
    EXPECT_EQ(text_value(smb_p_t1), "Every printer in the house");
    EXPECT_FALSE(is_set(smb_p_t2));
    EXPECT_TRUE(is_set(smb_p_t3));
    EXPECT_TRUE(is_set(smb_p_t4));
    EXPECT_TRUE(is_set(smb_p_t5));
    EXPECT_EQ(text_value(smb_p_t6), "0600");
    EXPECT_EQ(text_value(smb_h_t1), "Home of %U");
    EXPECT_FALSE(is_set(smb_h_t2));
    EXPECT_FALSE(is_set(smb_h_t3));
    EXPECT_EQ(text_value(smb_h_t4), "0640");
}

TEST(SmbServerDialog, WithoutAFileShowsTheDefaultsUntilTheModelIsWritten) {
    // There is no file at all, but the server is marked running, so only the defaults can fill the
    // dialog.
    start_with(nullptr, true);
    // A share added first writes the file, but none of the dialog's settings.
    Widget add = open_add_dialog();
    type_into(smb_new_path, "/srv/first");
    type_into(smb_new_share_name, "first");
    click(named(add, "SMB_add_bb.smb_add_ok"));
    dont_restart();
    // The share's write created the file without touching the dialog's settings, which the checks
    // below show still at their defaults.
    ASSERT_TRUE(path_exists(conf));
    Widget shell = open_server_dialog();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(text_value(smb_g_t1), "");
    EXPECT_EQ(text_value(smb_g_t4), "");
    EXPECT_TRUE(is_set(smb_g_t2));
    EXPECT_TRUE(is_set(smb_g_t3));
    EXPECT_TRUE(is_set(smb_g_t5a));
    EXPECT_FALSE(is_set(smb_g_t5b));
    EXPECT_FALSE(is_set(smb_g_t5c));
    EXPECT_EQ(text_value(smb_g_t6), "WORKGROUP");
    EXPECT_EQ(text_value(smb_p_t1), "All printers");
    EXPECT_FALSE(is_set(smb_p_t2));
    EXPECT_TRUE(is_set(smb_p_t3));
    EXPECT_TRUE(is_set(smb_p_t4));
    EXPECT_TRUE(is_set(smb_p_t5));
    EXPECT_EQ(text_value(smb_p_t6), "0700");
    EXPECT_EQ(text_value(smb_h_t1), "Home directory");
    EXPECT_FALSE(is_set(smb_h_t2));
    EXPECT_TRUE(is_set(smb_h_t3));
    EXPECT_EQ(text_value(smb_h_t4), "0644");
    EXPECT_FALSE(is_set(smb_tmp_share));

    // OK with a workgroup of our own writes it; the next dialog shows what was written, so
    // a second OK cannot put the defaults back.
    type_into(smb_g_t6, "OURS");
    type_into(smb_p_t1, "");
    click(named(shell, "SMB_topform.OK"));
    EXPECT_TRUE(popups("SMB_server_config_popup").empty());
    EXPECT_EQ(smb_global_section.workgroup, "OURS");
    EXPECT_EQ(questions().size(), 1u);
    dont_restart();
    std::string written = read_file(conf);
    EXPECT_NE(written.find("\nworkgroup = OURS\n"), std::string::npos) << written;
    // Security was never touched, yet "security = user" is written: OK writes every field the
    // dialog holds, defaults included.
    EXPECT_NE(written.find("\nsecurity = user\n"), std::string::npos) << written;

    open_server_dialog();
    EXPECT_EQ(text_value(smb_g_t6), "OURS");
    EXPECT_EQ(text_value(smb_p_t1), "");
}

TEST(SmbServerDialog, OkUnchangedKeepsTheModelAndRewritesTheFileWithABackup) {
    std::string fixture = read_file(conf);
    start_with(fixture.c_str(), true);
    smb_model_dump before = dump_smb_model();
    // The text the model renders before the dialog opens. OK with nothing changed must write
    // exactly this, while the backup keeps the fixture as it was read.
    std::string expected = smb_config_text();
    Widget shell = open_server_dialog();
    click(named(shell, "SMB_topform.OK"));
    EXPECT_TRUE(popups("SMB_server_config_popup").empty());
    EXPECT_EQ(dump_smb_model(), before);
    EXPECT_EQ(read_file(conf), expected);
    EXPECT_EQ(read_file(backup), fixture);
    ASSERT_EQ(questions().size(), 1u);
    // The capture starts before the answer, so it holds only what Don't Restart prints.
    StderrCapture err;
    dont_restart();
    EXPECT_EQ(err.text(), "OK, not restarting.\n");
    EXPECT_TRUE(questions().empty());
}

TEST(SmbServerDialog, ReturnInAFieldPressesOk) {
    start_with(read_file(conf).c_str(), true);
    open_server_dialog();
    // The field is on the third page, which a user turns to before typing there.
    XtVaSetValues(smb_notebook, XmNcurrentPageNumber, 3, nullptr);
    pump();
    type_into(smb_h_t4, "0600");
    press_return_in(smb_h_t4);
    EXPECT_TRUE(popups("SMB_server_config_popup").empty());
    // Return both pressed OK and took the typed value into the homes section of the model.
    EXPECT_EQ(smb_homes_section.create_mode, "0600");
    EXPECT_EQ(questions().size(), 1u);
    dont_restart();
}

TEST(SmbServerDialog, LoadDefaultsThenCancelChangesNothing) {
    std::string fixture = read_file(conf);
    start_with(fixture.c_str(), true);
    smb_model_dump before = dump_smb_model();
    Widget shell = open_server_dialog();
    type_into(smb_g_t1, "10.0.0.");
    type_into(smb_g_t4, "pdc2");
    // Load defaults is pressed after two fields were typed into, to show that those two keep what
    // was typed.
    click(named(shell, "SMB_topform.Load defaults"));
    // Allow hosts and Password server keep what they hold; the rest is the defaults.
    EXPECT_EQ(text_value(smb_g_t1), "10.0.0.");
    EXPECT_EQ(text_value(smb_g_t4), "pdc2");
    EXPECT_EQ(text_value(smb_g_t6), "WORKGROUP");
    EXPECT_TRUE(is_set(smb_g_t2));
    EXPECT_TRUE(is_set(smb_g_t5a));
    EXPECT_FALSE(is_set(smb_tmp_share));
    EXPECT_EQ(text_value(smb_h_t4), "0644");
    // The model is compared with its dump from before the dialog, so Load defaults changed only
    // the fields.
    EXPECT_EQ(dump_smb_model(), before) << "Load defaults touches the widgets only";

    click(named(shell, "SMB_topform.Cancel"));
    EXPECT_TRUE(popups("SMB_server_config_popup").empty());
    EXPECT_EQ(dump_smb_model(), before);
    EXPECT_EQ(read_file(conf), fixture);
    // No backup, no new file text and no question: Cancel wrote nothing.
    EXPECT_FALSE(path_exists(backup));
    EXPECT_TRUE(questions().empty());

    // A close by the window manager is a Cancel too.
    shell = open_server_dialog();
    type_into(smb_g_t6, "GONE");
    // A close by the window manager must act as Cancel: the typed workgroup does not reach the
    // model.
    close_by_window_manager(shell);
    EXPECT_TRUE(popups("SMB_server_config_popup").empty());
    EXPECT_EQ(dump_smb_model(), before);
    EXPECT_FALSE(path_exists(backup));
}

// Arms a toggle as a press on it would, and releases the press away from it: the toggle's
// state stays, its arm callbacks have run.
void press_and_slip_off(Widget toggle) {
    // The events are made by hand and given to the toggle's own action procedures, as the toolkit
    // would dispatch a press and a release on it.
    run_in_dispatch([toggle] {
        XEvent ev{};
        ev.xbutton.type = ButtonPress;
        ev.xbutton.display = XtDisplay(toggle);
        ev.xbutton.window = XtWindow(toggle);
        ev.xbutton.button = Button1;
        // The time is the last one the display processed, so the actions get a timestamp in line
        // with events already seen.
        ev.xbutton.time = XtLastTimestampProcessed(XtDisplay(toggle));
        // Arm runs the arm callbacks. Disarm, run in place of Select, ends the press without
        // changing the state, as a release away from the toggle would.
        XtCallActionProc(toggle, "Arm", &ev, nullptr, 0);
        ev.xbutton.type = ButtonRelease;
        XtCallActionProc(toggle, "Disarm", &ev, nullptr, 0);
    });
}

TEST(SmbServerDialog, TheNotebookFollowsTheArmedToggle) {
    // The server is not running, so the dialog opens with Disable set and the pages insensitive.
    start_with(read_file(conf).c_str(), false);
    Widget shell = open_server_dialog();
    Widget off = named(shell, "SMB_topform.SMB_server_rc.SMB_toggle_off");
    Widget on = named(shell, "SMB_topform.SMB_server_rc.SMB_toggle_on");
    ASSERT_TRUE(off && on);
    EXPECT_TRUE(is_set(off));
    EXPECT_FALSE(is_set(on));
    EXPECT_FALSE(XtIsSensitive(smb_notebook)) << "a server not running: pages not editable";
    Widget focus = nullptr;
    XtVaGetValues(smb_form, XmNinitialFocus, &focus, nullptr);
    EXPECT_EQ(focus, XtParent(on)) << "the keys start at the choice";

    // The notebook becomes sensitive on arming alone, while both toggles keep their state.
    press_and_slip_off(on);
    EXPECT_TRUE(XtIsSensitive(smb_notebook));
    EXPECT_TRUE(is_set(off)) << "released outside: the toggles stay";
    press_and_slip_off(off);
    EXPECT_FALSE(XtIsSensitive(smb_notebook));
    // The space bar selects without arming: the notebook follows the choice all the same.
    click(on);
    EXPECT_TRUE(XtIsSensitive(smb_notebook));
    EXPECT_TRUE(is_set(on));
    EXPECT_FALSE(is_set(off));

    // Nothing is started or stopped, and OK writes all the same.
    click(named(shell, "SMB_topform.OK"));
    dont_restart();
    // calls.log in the namespace directory must stay empty: neither the toggles nor OK followed by
    // Don't Restart started or stopped anything there.
    EXPECT_EQ(read_file(getenv("QUORVEL_NS_DIR") + std::string("/calls.log")), "");
}

TEST(SmbServerDialog, ShareTmpAddsAndDropsTheTmpSection) {
    // A file with a share but no [tmp] section, so the Share /tmp toggle starts unset and
    // tmp_is_shared is 0.
    start_with("[global]\nworkgroup = W\n[docs]\npath = /srv/docs\n", true);
    EXPECT_EQ(tmp_is_shared, 0);
    Widget shell = open_server_dialog();
    EXPECT_FALSE(is_set(smb_tmp_share));
    set_toggle(smb_tmp_share, true);
    click(named(shell, "SMB_topform.OK"));
    dont_restart();
    EXPECT_EQ(tmp_is_shared, 1);
    std::string written = read_file(conf);
    // OK writes the section with a fixed six lines, /tmp as its path and create mode 0755.
    EXPECT_EQ(section_of(written, "[tmp]"),
              (std::vector<std::string>{"[tmp]", "comment = Temporary file space", "path = /tmp",
                                        "read only = no", "public = yes", "create mode = 0755"}));
    EXPECT_EQ(samba_says(conf, "tmp", "path"), "/tmp");

    shell = open_server_dialog();
    EXPECT_TRUE(is_set(smb_tmp_share));
    set_toggle(smb_tmp_share, false);
    click(named(shell, "SMB_topform.OK"));
    dont_restart();
    EXPECT_EQ(tmp_is_shared, 0);
    written = read_file(conf);
    EXPECT_EQ(written.find("[tmp]"), std::string::npos) << written;
    // Dropping /tmp takes away only its section; [docs] is written again.
    EXPECT_NE(written.find("[docs]"), std::string::npos) << "the shares stay";
}

TEST(SmbServerDialog, TwoDialogsEachActOnTheirOwnWidgets) {
    start_with(read_file(conf).c_str(), false);
    Widget first = open_server_dialog();
    // The first dialog's widgets are kept before the second one opens, because opening it points
    // the globals at the second dialog's widgets.
    Widget first_workgroup = smb_g_t6;
    Widget first_notebook = smb_notebook;
    Widget second = open_server_dialog();
    ASSERT_NE(first, second);
    ASSERT_NE(first_workgroup, smb_g_t6);
    EXPECT_EQ(smb_form, named(second, "SMB_topform")) << "the globals name the newest";

    // The toggles, and Load defaults, of the first touch only the first.
    click(named(first, "SMB_topform.SMB_server_rc.SMB_toggle_on"));
    EXPECT_TRUE(XtIsSensitive(first_notebook));
    EXPECT_FALSE(XtIsSensitive(smb_notebook));
    click(named(first, "SMB_topform.Load defaults"));
    EXPECT_EQ(text_value(first_workgroup), "WORKGROUP");
    EXPECT_EQ(text_value(smb_g_t6), "OFFICE NET");

    type_into(first_workgroup, "FIRST");
    type_into(smb_g_t6, "SECOND");
    click(named(first, "SMB_topform.OK"));
    dont_restart();
    // OK of the first dialog wrote its own field, not the one the globals name.
    EXPECT_EQ(smb_global_section.workgroup, "FIRST");
    // In the file's own line, under the name as the file wrote it.
    EXPECT_NE(read_file(conf).find("\nWorkGroup = FIRST\n"), std::string::npos);
    ASSERT_EQ(popups("SMB_server_config_popup").size(), 1u);
    // The first closed, and the globals still name the second, which stands as it was.
    EXPECT_EQ(smb_form, named(second, "SMB_topform")) << "the second stands as it was";

    click(named(second, "SMB_topform.OK"));
    dont_restart();
    EXPECT_EQ(smb_global_section.workgroup, "SECOND");
    EXPECT_NE(read_file(conf).find("\nWorkGroup = SECOND\n"), std::string::npos);
    // Once the last dialog closes, smb_form is null again.
    EXPECT_EQ(smb_form, nullptr) << "no dialog stands";
}

// The write every change ends in: with 0 it takes the fields of the dialog opened last, with
// anything else it writes the model as it stands; it closes no dialog.
TEST(SmbServerDialog, AWriteWithZeroTakesTheFieldsOfTheDialogOpenedLast) {
    start_with(read_file(conf).c_str(), false);
    Widget first = open_server_dialog();
    Widget first_workgroup = smb_g_t6;
    Widget second = open_server_dialog();
    type_into(first_workgroup, "FIRST");
    type_into(smb_g_t6, "SECOND");
    // With 0, the write reads the fields of the dialog opened last, so "SECOND" wins over "FIRST".
    // Both dialogs stay open, which is what the check of popups below shows.
    write_smb_config(0);
    dont_restart();
    EXPECT_EQ(smb_global_section.workgroup, "SECOND");
    EXPECT_NE(read_file(conf).find("\nWorkGroup = SECOND\n"), std::string::npos);
    EXPECT_EQ(popups("SMB_server_config_popup"), (std::vector<Widget>{first, second}));

    type_into(smb_g_t6, "THIRD");
    // With 1, the model is written as it stands. "THIRD", typed after the last write, does not
    // reach the model or the file.
    write_smb_config(1);
    dont_restart();
    EXPECT_EQ(smb_global_section.workgroup, "SECOND") << "1 leaves the dialogs alone";
    EXPECT_NE(read_file(conf).find("\nWorkGroup = SECOND\n"), std::string::npos);
}

// ---- Samba's own reading of what the dialogs write ----

namespace {

// OK followed by the Don't Restart answer, so a successful write leaves no question open for the
// next step.
void press_ok(Widget shell) {
    click(named(shell, "SMB_topform.OK"));
    dont_restart();
}

} // namespace

TEST(SmbServerDialog, OkUnchangedLeavesSambasConfigurationAsItWas) {
    // The comparison needs Samba's own reader; without testparm the test is skipped rather than
    // failed.
    if (!have_testparm()) GTEST_SKIP() << "testparm is not installed";
    for (const auto& [name, path] : smb_conf_fixtures(QUORVEL_SMB_FIXTURES)) {
        SCOPED_TRACE(name);
        // Each fixture is written as the file and read by start-up, then OK is pressed with
        // nothing changed.
        start_with(read_file(path).c_str(), true);
        press_ok(open_server_dialog());
        // The backup holds the file as it was before OK, so it serves as the "before" side of the
        // comparison.
        ASSERT_TRUE(path_exists(backup));
        samba_dump before = samba_configuration(backup), after = samba_configuration(conf);
        EXPECT_EQ(samba_differences(before, after), std::set<std::string>{});
        // The global section must have more than a hundred entries, which shows testparm gave a
        // full reading. Otherwise an empty difference could come from comparing two empty dumps.
        EXPECT_GT(before["global"].size(), 100u);
    }
}

namespace {

// A file whose order carries meaning: an include at the top of [global] with local lines
// after it, a template before [homes] and a share that copy it, an include inside a share,
// a parameter set twice in one section. The included files go beside it, under /etc of the
// test's own namespace.
std::string layered_file() {
    // The included files are written into this test's own /etc, so the include lines of the
    // layered file point at files that exist.
    write_file("/etc/quorvel-site.conf",
               "workgroup = SITE\nprinting = bsd\nload printers = no\nguest ok = yes\n");
    write_file("/etc/quorvel-share.conf", "force user = nobody\nread only = no\n");
    // The include sits first in [global] and the local lines come after it. "server string" and
    // "comment" are set twice, and [homes] and [data] copy [template]. A write that reordered
    // lines would change what Samba reads, so it would show up as a difference.
    return "[global]\ninclude = /etc/quorvel-site.conf\nworkgroup = OFFICE\nprinting = cups\n"
           "load printers = yes\nencrypt passwords = no\nsecurity = user\n"
           "server string = first\nserver string = second\n"
           "[template]\nread only = no\nbrowseable = no\ncreate mask = 0660\n"
           "comment = From the template\n"
           "[printers]\npath = /var/spool/samba\nprintable = yes\n"
           "[homes]\ncopy = template\nvalid users = %S\n"
           "[data]\ncopy = template\npath = /srv/data\ncomment = once\ncomment = twice\n"
           "[projects]\npath = /srv/projects\ninclude = /etc/quorvel-share.conf\n"
           "browseable = yes\n[tmp]\npath = /tmp\n[media]\npath = /srv/media\n";
}

} // namespace

TEST(SmbServerDialog, EachChangeChangesItsOwnParametersAndNothingElse) {
    if (!have_testparm()) GTEST_SKIP() << "testparm is not installed";
    // One hand-edited fixture and the layered file; each runs the whole list of steps from its own
    // start.
    const std::pair<const char*, std::function<std::string()>> files[] = {
        {"a file edited by hand",
         [] { return read_file(std::string(QUORVEL_SMB_FIXTURES) + "/hand-edited.conf"); }},
        {"a file whose order carries meaning", layered_file},
    };
    for (const auto& [file_name, file_text] : files) {
        SCOPED_TRACE(file_name);
        start_with(file_text().c_str(), true);
        // changed holds what Samba reads differently after the step: "section: parameter" for one
        // parameter, or "[section]" when a whole section comes or goes.
        struct step {
            const char* what;
            std::function<void()> act; // on the SMB server dialog just opened, before OK
            std::set<std::string> changed;
        };
        // The builders take a pointer to a global and dereference it only when the step runs. Each
        // open_server_dialog points the globals at the new dialog's widgets, so a value taken
        // earlier would name a closed dialog.
        auto text = [](Widget* field, const char* value) {
            return [field, value] { type_into(*field, value); };
        };
        auto flip = [](Widget* toggle) {
            // Flipping the current state lets the same step work whichever way the file set the
            // toggle.
            return [toggle] { set_toggle(*toggle, !is_set(*toggle)); };
        };
        auto choose = [](Widget* toggle) { return [toggle] { set_toggle(*toggle, true); }; };
        // The steps run in order, each on the file the step before it left. So Share off and then
        // Share on each change [tmp], and Security User undoes what Security Server wrote.
        const step steps[] = {
            {"OK unchanged", [] {}, {}},
            {"Allow hosts", text(&smb_g_t1, "10.1.1."), {"global: hosts allow"}},
            {"Encrypt Passwords", flip(&smb_g_t2), {"global: encrypt passwords"}},
            {"Load printers", flip(&smb_g_t3), {"global: load printers"}},
            {"Password server", text(&smb_g_t4, "pdc2"), {"global: password server"}},
            {"Security Share", choose(&smb_g_t5b), {"global: map to guest"}},
            // Leaving a choice takes back the lines it wrote: Share's guest mapping, Server's id
            // range (the backend written is Samba's default).
            {"Security Server",
             choose(&smb_g_t5c),
             {"global: security", "global: map to guest", "global: idmap config * : range"}},
            {"Security User",
             choose(&smb_g_t5a),
             {"global: security", "global: idmap config * : range"}},
            {"Workgroup", text(&smb_g_t6, "NEWGROUP"), {"global: workgroup"}},
            {"Printers comment", text(&smb_p_t1, "The printers"), {"printers: comment"}},
            {"Printers Browseable (Samba keeps [printers] unbrowseable)", flip(&smb_p_t2), {}},
            {"Printers Public", flip(&smb_p_t3), {"printers: guest ok"}},
            {"Printers Printable (always printable)", flip(&smb_p_t4), {}},
            {"Printers Writable", flip(&smb_p_t5), {"printers: read only"}},
            {"Printers create mode", text(&smb_p_t6, "0644"), {"printers: create mask"}},
            {"Home Dirs comment", text(&smb_h_t1, "Your home"), {"homes: comment"}},
            {"Home Dirs Browseable", flip(&smb_h_t2), {"homes: browseable"}},
            {"Home Dirs Read only", flip(&smb_h_t3), {"homes: read only"}},
            {"Home Dirs create mode", text(&smb_h_t4, "0600"), {"homes: create mask"}},
            {"Share /tmp off", flip(&smb_tmp_share), {"[tmp]"}},
            {"Share /tmp on", flip(&smb_tmp_share), {"[tmp]"}},
        };
        // Each step reads the file before and after its own OK, so only that step's parameters may
        // differ.
        for (const step& s : steps) {
            SCOPED_TRACE(s.what);
            samba_dump before = samba_configuration(conf);
            Widget shell = open_server_dialog();
            s.act();
            press_ok(shell);
            EXPECT_TRUE(popups("SMB_server_config_popup").empty()) << "written";
            int status = -1;
            EXPECT_EQ(samba_differences(before, samba_configuration(conf, &status)), s.changed);
            // The status shows that testparm accepted the file the step wrote.
            EXPECT_TRUE(exited_with(status, 0)) << read_file(conf);
        }

        // A share added and one removed: that section, and nothing else.
        samba_dump before = samba_configuration(conf);
        Widget add = open_add_dialog();
        type_into(smb_new_path, "/srv/added");
        type_into(smb_new_share_name, "added");
        click(named(add, "SMB_add_bb.smb_add_ok"));
        dont_restart();
        EXPECT_EQ(samba_differences(before, samba_configuration(conf)),
                  std::set<std::string>{"[added]"});
        before = samba_configuration(conf);
        Widget list = open_list_dialog();
        // The list shows tmp first when it is shared, and its positions count from 1. So a share
        // at model index i stands at i + 1 + tmp_is_shared: media at index 2 with tmp shared is
        // position 4.
        int position = 0;
        for (size_t i = 0; i < smb_all_shares.size(); ++i)
            if (smb_all_shares[i].name == "media")
                position = static_cast<int>(i) + 1 + tmp_is_shared;
        // Zero means media was not found in the model, so nothing could be picked.
        ASSERT_GT(position, 0);
        XmListSelectPos(list_list, position, True);
        click(named(list, "smb_list_bb.Remove share"));
        dont_restart();
        int status = -1;
        EXPECT_EQ(samba_differences(before, samba_configuration(conf, &status)),
                  std::set<std::string>{"[media]"});
        EXPECT_TRUE(exited_with(status, 0)) << read_file(conf);
    }
}

TEST(SmbServerDialog, OkOverAFileChangedElsewhereWritesNothingAndShowsTheFile) {
    start_with("[global]\nworkgroup = MINE\n[docs]\npath = /srv/docs\n", true);
    Widget shell = open_server_dialog();
    type_into(smb_g_t6, "TYPED");
    // Someone else writes the file while the dialog stands.
    std::string theirs = "[global]\nworkgroup = THEIRS\n[docs]\npath = /srv/docs\n[new]\n"
                         "path = /srv/new\n";
    // The file changes while the dialog stands, as another program would change it.
    write_file(conf, theirs);
    StderrCapture err;
    click(named(shell, "SMB_topform.OK"));
    std::string said = err.text();
    // The check of the file's change refuses the write: no backup, and no question.
    EXPECT_NE(said.find("quorvel: /etc/smb.conf was changed"), std::string::npos) << said;
    EXPECT_EQ(read_file(conf), theirs);
    EXPECT_FALSE(path_exists(backup));
    EXPECT_TRUE(questions().empty());
    ASSERT_EQ(popups("SMB_server_config_popup").size(), 1u) << "the dialog stays";
    // substr(9, size - 10) drops the 9 characters of "quorvel: " and the final line end. For
    // "quorvel: x\n", whose size is 11, that leaves "x", which must be the warning's text.
    EXPECT_EQ(warnings_over(shell), std::vector<std::string>{said.substr(9, said.size() - 10)});
    // The refused dialog is filled again from the changed file, so the user's typing gives way to
    // THEIRS.
    EXPECT_EQ(text_value(smb_g_t6), "THEIRS") << "filled again from the file";
    close_warnings_over(shell);

    // OK again writes, over the file as it now is.
    type_into(smb_g_t6, "TYPED");
    // The second OK writes over the file as it now is: the typed workgroup goes in and the other
    // program's [new] share stays.
    press_ok(shell);
    EXPECT_NE(read_file(conf).find("\nworkgroup = TYPED\n"), std::string::npos);
    EXPECT_NE(read_file(conf).find("\n[new]\n"), std::string::npos);
}

TEST(SmbServerDialog, AFailedWriteIsShownAndTheDialogStays) {
    std::string fixture = read_file(conf);
    start_with(fixture.c_str(), true);
    smb_model_dump model = dump_smb_model();
    Widget shell = open_server_dialog();
    type_into(smb_g_t6, "UNWRITTEN");
    // /etc is bind-mounted on itself and the bind is then remounted read-only, all inside the
    // test's private namespace. Writes into /etc now fail with "Read-only file system" until the
    // test ends.
    ASSERT_TRUE(exited_with(run_and_wait({"mount", "--bind", "/etc", "/etc"}), 0));
    ASSERT_TRUE(exited_with(run_and_wait({"mount", "-o", "remount,bind,ro", "/etc"}), 0));
    click(named(shell, "SMB_topform.OK"));
    EXPECT_EQ(warnings_over(shell),
              std::vector<std::string>{"cannot write /etc/smb.conf: Read-only file system"});
    EXPECT_TRUE(questions().empty()) << "no question after a failed write";
    EXPECT_EQ(popups("SMB_server_config_popup").size(), 1u);
    // The failed write leaves the model as it was dumped before the dialog opened, not holding the
    // typed workgroup.
    EXPECT_EQ(dump_smb_model(), model) << "the model as it was";
    EXPECT_EQ(read_file(conf), fixture);

    // The same for a share added and one removed.
    Widget add = open_add_dialog();
    type_into(smb_new_path, "/srv/x");
    type_into(smb_new_share_name, "x");
    click(named(add, "SMB_add_bb.smb_add_ok"));
    EXPECT_EQ(warnings_over(add),
              std::vector<std::string>{"cannot write /etc/smb.conf: Read-only file system"});
    EXPECT_EQ(popups("SMB_add_share_popup").size(), 1u);
    Widget list = open_list_dialog();
    // Position 2 is a share, picked so that removing it needs a write that then fails.
    XmListSelectPos(list_list, 2, True);
    click(named(list, "smb_list_bb.Remove share"));
    EXPECT_EQ(warnings_over(list),
              std::vector<std::string>{"cannot write /etc/smb.conf: Read-only file system"});
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(dump_smb_model(), model);
    EXPECT_EQ(read_file(conf), fixture);
}

TEST(SmbServerDialog, ServerSecurityWithoutEncryptedPasswordsIsRefused) {
    // A file that turns off encrypted passwords, so choosing Server security has something to
    // refuse.
    start_with("[global]\nencrypt passwords = no\n", true);
    std::string file = read_file(conf);
    Widget shell = open_server_dialog();
    set_toggle(smb_g_t5c, true);
    click(named(shell, "SMB_topform.OK"));
    EXPECT_EQ(warnings_over(shell),
              std::vector<std::string>{"nothing written: Server security needs Encrypt Passwords"});
    EXPECT_EQ(read_file(conf), file);
    // The refusal comes before anything reaches the model: security_server is still 0.
    EXPECT_EQ(smb_global_section.security_server, 0);
    close_warnings_over(shell);
    // With Encrypt Passwords ticked, the same choice is written, and Server security appears in
    // the file as "security = domain".
    set_toggle(smb_g_t2, true);
    press_ok(shell);
    EXPECT_NE(read_file(conf).find("\nsecurity = domain\n"), std::string::npos);
}

TEST(SmbServerDialog, AMemberOfADomainKeepsEncryptedPasswords) {
    // Samba refuses the whole file when a domain or ADS member does not encrypt passwords.
    for (const char* level : {"ads", "domain"}) {
        SCOPED_TRACE(level);
        // The file names a domain or ADS member and says nothing of passwords, so the toggle
        // starts set.
        start_with(
            ("[global]\nsecurity = " + std::string(level) + "\nrealm = EXAMPLE.COM\n").c_str(),
            true);
        std::string file = read_file(conf);
        Widget shell = open_server_dialog();
        ASSERT_TRUE(is_set(smb_g_t2));
        set_toggle(smb_g_t2, false);
        click(named(shell, "SMB_topform.OK"));
        EXPECT_EQ(warnings_over(shell),
                  std::vector<std::string>{"nothing written: security = " + std::string(level) +
                                           " needs Encrypt Passwords"});
        EXPECT_EQ(read_file(conf), file);
        EXPECT_FALSE(path_exists(backup));
        EXPECT_TRUE(questions().empty());
        // The model keeps encrypt_passwords at 1 after the refusal.
        EXPECT_EQ(smb_global_section.encrypt_passwords, 1) << "the model as it was";
        close_warnings_over(shell);
        // Choosing User as well makes it no member: written.
        set_toggle(smb_g_t5a, true);
        press_ok(shell);
        EXPECT_NE(read_file(conf).find("\nsecurity = user\n"), std::string::npos);
        EXPECT_NE(read_file(conf).find("\nencrypt passwords = no\n"), std::string::npos);
    }
}

TEST(SmbServerDialog, ReturnInEveryFieldOfEveryPagePressesOk) {
    struct field {
        const char* what;
        int page;
        Widget* widget;
    };
    const field fields[] = {
        {"Allow hosts", 1, &smb_g_t1},
        {"Password server", 1, &smb_g_t4},
        {"Workgroup", 1, &smb_g_t6},
        {"Printers comment", 2, &smb_p_t1},
        {"Printers create mode", 2, &smb_p_t6},
        {"Home Dirs comment", 3, &smb_h_t1},
        {"Home Dirs create mode", 3, &smb_h_t4},
    };
    // The file is set up once; every field then gets its own dialog, its own OK and its own
    // answer, each starting from what the one before wrote.
    start_with(read_file(conf).c_str(), true);
    for (const field& f : fields) {
        SCOPED_TRACE(f.what);
        Widget shell = open_server_dialog();
        // The page shown, as after a click on its tab.
        XtVaSetValues(named(shell, "SMB_topform.SMB_notebook"), XmNcurrentPageNumber, f.page,
                      nullptr);
        pump();
        // The same "0755" is typed into every field, so the last checks below find it both in a
        // create mode and in a comment.
        type_into(*f.widget, "0755");
        press_return_in(*f.widget);
        EXPECT_TRUE(popups("SMB_server_config_popup").empty());
        EXPECT_EQ(questions().size(), 1u);
        dont_restart();
    }
    EXPECT_EQ(smb_homes_section.create_mode, "0755");
    EXPECT_EQ(smb_printers_section.comment, "0755");
}

// ---- Adding a share ----

TEST(AddShareDialog, StandsAsBuiltWithTheSelectedPath) {
    // This test calls no start_with: it checks only the widgets and the model's dump, not the
    // file.
    Widget shell = open_add_dialog("alpha");
    check_popup_shell(shell, "Add New SMB Share");
    Dimension w = 0, h = 0;
    XtVaGetValues(shell, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 360);
    Widget bb = named(shell, "SMB_add_bb");
    ASSERT_NE(bb, nullptr);
    XtVaGetValues(bb, XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 360);

    // Children in creation order: the labels, fields, toggles and buttons where they stand.
    struct child {
        const char* name;
        WidgetClass cls;
        Position x, y;
        const char* text; // label, or null for a field
        Widget* global;
    };
    // Field names repeat ("smb_add"), and so does "labelw4", so position in this table is what
    // ties each child to its row.
    const child table[] = {
        {"labelw1", xmLabelWidgetClass, 20, 15, "Path:", nullptr},
        {"smb_add", xmTextFieldWidgetClass, 120, 10, nullptr, &smb_new_path},
        {"labelw2", xmLabelWidgetClass, 20, 56, "Share name:", nullptr},
        {"smb_add", xmTextFieldWidgetClass, 120, 50, nullptr, &smb_new_share_name},
        {"labelw3", xmLabelWidgetClass, 20, 97, "Comment:", nullptr},
        {"smb_add", xmTextFieldWidgetClass, 120, 90, nullptr, &smb_new_comment},
        {"browseable", xmToggleButtonWidgetClass, 20, 125, "Browseable", &smb_new_browseable},
        {"public", xmToggleButtonWidgetClass, 180, 125, "Public", &smb_new_bpublic},
        {"read only", xmToggleButtonWidgetClass, 20, 153, "Read only", &smb_new_read_only},
        {"writable", xmToggleButtonWidgetClass, 180, 153, "Writable", &smb_new_writable},
        {"printable", xmToggleButtonWidgetClass, 20, 185, "Printable", &smb_new_printable},
        {"labelw4", xmLabelWidgetClass, 130, 189, "Printer:", nullptr},
        {"smb_add", xmTextFieldWidgetClass, 205, 183, nullptr, &smb_new_printer},
        {"labelw4", xmLabelWidgetClass, 20, 228, "Valid users:", nullptr},
        {"smb_add", xmTextFieldWidgetClass, 120, 223, nullptr, &smb_new_valid_users},
        {"labelw6", xmLabelWidgetClass, 20, 268, "Write list:", nullptr},
        {"smb_add", xmTextFieldWidgetClass, 120, 263, nullptr, &smb_new_write_list},
        {"smb_add_ok", xmPushButtonWidgetClass, 20, 310, "Add share", nullptr},
        {"smb_add_cancel", xmPushButtonWidgetClass, 180, 310, "Cancel", nullptr},
        {"smb_add_help", xmPushButtonWidgetClass, 340, 310, "Help", nullptr},
    };
    // The count must match first, since the loop indexes both vectors with the same i.
    std::vector<Widget> children = live_children(bb);
    ASSERT_EQ(children.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        const child& c = table[i];
        Widget wd = children[i];
        SCOPED_TRACE(std::to_string(i) + " " + c.name);
        EXPECT_STREQ(XtName(wd), c.name);
        EXPECT_EQ(XtClass(wd), c.cls);
        Position x = 0, y = 0;
        Dimension cw = 0, ch = 0;
        XtVaGetValues(wd, XmNx, &x, XmNy, &y, XmNwidth, &cw, XmNheight, &ch, nullptr);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        // The right and bottom edges must fit inside the 480 by 360 board.
        EXPECT_LE(x + cw, 480) << "clipped on the right";
        EXPECT_LE(y + ch, 360) << "clipped at the bottom";
        if (c.text) {
            EXPECT_EQ(label_text(wd), c.text);
        }
        if (c.global) {
            EXPECT_EQ(*c.global, wd);
        }
        // Every toggle of a newly opened dialog starts unset.
        if (c.cls == xmToggleButtonWidgetClass) {
            EXPECT_FALSE(is_set(wd));
        }
        if (c.cls == xmPushButtonWidgetClass) {
            EXPECT_EQ(cw, 120);
            EXPECT_EQ(ch, 30);
        }
    }
    EXPECT_EQ(text_value(smb_new_path), fixture_home() + "/alpha");
    EXPECT_EQ(text_value(smb_new_share_name), "");
    Widget focus = nullptr;
    XtVaGetValues(bb, XmNinitialFocus, &focus, nullptr);
    EXPECT_EQ(focus, smb_new_path) << "typing starts in the Path field";

    // Without a selection the Path field is empty. Help and Cancel close, and add nothing.
    smb_model_dump before = dump_smb_model();
    // Each loop opens a second dialog over the first one. A single shell left afterwards shows
    // that Help closes its dialog as Cancel does.
    for (const char* button : {"smb_add_help", "smb_add_cancel"}) {
        Widget s = open_add_dialog("");
        EXPECT_EQ(text_value(smb_new_path), "");
        click(named(s, std::string("SMB_add_bb.") + button));
        EXPECT_EQ(popups("SMB_add_share_popup").size(), 1u) << button;
    }
    // The dump is compared with the one taken before the loop, so neither button added a share.
    EXPECT_EQ(dump_smb_model(), before);
    EXPECT_TRUE(questions().empty());
}

TEST(AddShareDialog, AddsAShareWithEveryFieldAndWritesIt) {
    std::string fixture = read_file(conf);
    start_with(fixture.c_str(), true);
    size_t before = smb_all_shares.size();
    Widget shell = open_add_dialog("alpha");
    // Spaces around the name are trimmed away, and the line end in the comment becomes a space.
    type_into(smb_new_share_name, "  Team Docs ");
    type_into(smb_new_comment, "Shared\nby the team");
    type_into(smb_new_printer, "laser2");
    type_into(smb_new_valid_users, "alice bob");
    type_into(smb_new_write_list, "@staff");
    // Read only is left unset and Writable set, so the section gets "read only = no".
    for (Widget t : {smb_new_browseable, smb_new_bpublic, smb_new_writable, smb_new_printable})
        set_toggle(t, true);
    click(named(shell, "SMB_add_bb.smb_add_ok"));
    EXPECT_TRUE(popups("SMB_add_share_popup").empty());
    ASSERT_EQ(smb_all_shares.size(), before + 1);
    EXPECT_EQ(smb_n_shares, static_cast<int>(before + 1));
    const smb_share_params& s = smb_all_shares.back();
    EXPECT_EQ(s.name, "Team Docs");
    EXPECT_EQ(s.path, fixture_home() + "/alpha");
    EXPECT_EQ(s.comment, "Shared by the team");
    // The add dialog has no create mode, so the share's stays empty and no line is written for it.
    EXPECT_EQ(s.create_mode, "");
    ASSERT_EQ(questions().size(), 1u);
    dont_restart();

    std::string written = read_file(conf);
    EXPECT_EQ(read_file(backup), fixture);
    // The lines follow a fixed order, not the order of the dialog's fields. Public is written as
    // "public = yes", which testparm reads as "guest ok".
    EXPECT_EQ(section_of(written, "[Team Docs]"),
              (std::vector<std::string>{"[Team Docs]", "comment = Shared by the team",
                                        "path = " + fixture_home() + "/alpha", "printer = laser2",
                                        "valid users = alice bob", "write list = @staff",
                                        "browseable = yes", "printable = yes", "public = yes",
                                        "read only = no"}));
    // Samba reads it as written.
    EXPECT_EQ(samba_says(conf, "Team Docs", "path"), fixture_home() + "/alpha");
    EXPECT_EQ(samba_says(conf, "Team Docs", "read only"), "No");
    EXPECT_EQ(samba_says(conf, "Team Docs", "guest ok"), "Yes");
    EXPECT_EQ(samba_says(conf, "Team Docs", "comment"), "Shared by the team");
    // Besides the single values above, testparm must accept the whole file.
    int status = run_and_read_lines({"testparm", "-s", conf}, [](const std::string&) {});
    EXPECT_TRUE(exited_with(status, 0));
}

TEST(AddShareDialog, WhatTheUserLeftAloneIsGlobals) {
    if (!have_testparm()) GTEST_SKIP() << "testparm is not installed";
    // [global] gives every parameter the cases below ask about, so each one a new share leaves out
    // shows [global]'s value.
    start_with("[global]\ncomment = From global\ncreate mask = 0664\nbrowseable = no\n"
               "guest ok = yes\n[old]\npath = /srv/old\n",
               true);
    struct typed_case {
        const char* what;
        const char* comment; // typed, or empty
        bool tick_browseable;
        const char* want_comment;
        const char* want_browseable;
    };
    // A field left empty and a toggle left unset write nothing, so [global]'s value shows through.
    // A typed or ticked one overrides it.
    const typed_case cases[] = {
        {"nothing typed or ticked", "", false, "From global", "No"},
        {"a comment typed", "Typed", false, "Typed", "No"},
        {"Browseable ticked", "", true, "From global", "Yes"},
    };
    int n = 0;
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names new1, new2 and new3 keep the shares of the three cases apart in one file.
        std::string name = "new" + std::to_string(++n);
        Widget shell = open_add_dialog();
        type_into(smb_new_path, "/srv/" + name);
        type_into(smb_new_share_name, name);
        if (*c.comment) type_into(smb_new_comment, c.comment);
        if (c.tick_browseable) set_toggle(smb_new_browseable, true);
        click(named(shell, "SMB_add_bb.smb_add_ok"));
        dont_restart();
        EXPECT_EQ(samba_says(conf, name, "comment"), c.want_comment);
        EXPECT_EQ(samba_says(conf, name, "create mask"), "0664");
        EXPECT_EQ(samba_says(conf, name, "browseable"), c.want_browseable);
        EXPECT_EQ(samba_says(conf, name, "guest ok"), "Yes") << "Public left off: [global]'s";
        EXPECT_EQ(samba_says(conf, name, "path"), "/srv/" + name);
    }
    int status = run_and_read_lines({"testparm", "-s", conf}, [](const std::string&) {});
    EXPECT_TRUE(exited_with(status, 0)) << read_file(conf);
}

TEST(AddShareDialog, ReadOnlyWinsAndARelativePathIsMadeAbsolute) {
    start_with("[global]\n", true);
    struct row {
        bool read_only, writable;
        unsigned char expect_writable;
    };
    // Only Writable without Read only gives a writable share. With both ticked, Read only wins, as
    // the last row shows.
    const row rows[] = {{false, false, 0}, {true, false, 0}, {false, true, 1}, {true, true, 0}};
    int n = 0;
    for (const row& r : rows) {
        Widget shell = open_add_dialog();
        std::string name = "share" + std::to_string(n++);
        type_into(smb_new_share_name, name);
        // The relative path "rel/./dir/../x/" must become the working directory plus "/rel/x": "."
        // and "dir/.." go, and so does the trailing slash.
        type_into(smb_new_path, "rel/./dir/../x/");
        set_toggle(smb_new_read_only, r.read_only);
        set_toggle(smb_new_writable, r.writable);
        click(named(shell, "SMB_add_bb.smb_add_ok"));
        dont_restart();
        ASSERT_FALSE(smb_all_shares.empty());
        const smb_share_params& s = smb_all_shares.back();
        SCOPED_TRACE(name);
        EXPECT_EQ(s.writable, r.expect_writable);
        EXPECT_EQ(s.read_only, r.expect_writable ? 0 : 1);
        EXPECT_EQ(samba_says(conf, name, "read only"), r.expect_writable ? "No" : "Yes");
        // getcwd with a null buffer allocates the string, which free releases.
        char* cwd = getcwd(nullptr, 0);
        EXPECT_EQ(s.path, std::string(cwd) + "/rel/x");
        free(cwd);
    }
}

TEST(AddShareDialog, RefusesNamesSambaWouldMergeAndKeepsTheDialog) {
    std::string fixture = read_file(conf);
    start_with(fixture.c_str(), true);
    smb_model_dump before = dump_smb_model();
    struct row {
        const char* name;
        const char* message;
    };
    // Names are compared without case or spaces, so "PRO jects" meets the existing "Projects" and
    // "Home s" meets homes. The message quotes the stored name, not the typed one.
    const row rows[] = {
        {"", "quorvel: share not added: the share name is empty\n"},
        {" \t ", "quorvel: share not added: the share name is empty\n"},
        {"a]b", "quorvel: share not added: a share name cannot hold \"[\" or \"]\"\n"},
        {"[x", "quorvel: share not added: a share name cannot hold \"[\" or \"]\"\n"},
        {"GLOBAL", "quorvel: share not added: \"GLOBAL\" names a section of its own\n"},
        {"Home s", "quorvel: share not added: \"Home s\" names a section of its own\n"},
        {"tmp", "quorvel: share not added: \"tmp\" names a section of its own\n"},
        {"PRO jects", "quorvel: share not added: a share named \"Projects\" exists\n"},
        {"media", "quorvel: share not added: a share named \"media\" exists\n"},
        {"two\nlines", "quorvel: share not added: a share name cannot hold a line end\n"},
    };
    // A single dialog takes every refusal. Each one must leave the typed name and the comment in
    // place for the next try.
    Widget shell = open_add_dialog("alpha");
    type_into(smb_new_comment, "kept");
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        type_into(smb_new_share_name, r.name);
        StderrCapture err;
        click(named(shell, "SMB_add_bb.smb_add_ok"));
        std::string said = err.text();
        EXPECT_EQ(said, r.message);
        // The same words in a warning over the dialog.
        EXPECT_EQ(warnings_over(shell),
                  std::vector<std::string>{said.substr(9, said.size() - 10)}); // "quorvel: ", "\n"
        close_warnings_over(shell);
        ASSERT_EQ(popups("SMB_add_share_popup").size(), 1u) << "the dialog stays";
        EXPECT_EQ(text_value(smb_new_share_name), r.name) << "with what was typed";
        EXPECT_EQ(text_value(smb_new_comment), "kept");
        EXPECT_EQ(dump_smb_model(), before);
        EXPECT_EQ(read_file(conf), fixture);
        EXPECT_FALSE(path_exists(backup));
        EXPECT_TRUE(questions().empty());
    }
    // A path that Samba cannot hold, or one that cannot be made absolute.
    type_into(smb_new_share_name, "projects2");
    // A line end in the path is refused just like one in the name.
    type_into(smb_new_path, fixture_home() + "/pub\nx");
    click(named(shell, "SMB_add_bb.smb_add_ok"));
    EXPECT_EQ(warnings_over(shell),
              std::vector<std::string>{"share not added: a share path cannot hold a line end"});
    close_warnings_over(shell);
    {
        // The working directory is removed while the test stands in it, so a relative path cannot
        // be made absolute. InDirectory restores the old directory when the block ends.
        TempDir gone;
        std::string cwd = gone / "cwd";
        mkdir(cwd.c_str(), 0755);
        InDirectory in(cwd);
        rmdir(cwd.c_str());
        type_into(smb_new_path, "relative");
        click(named(shell, "SMB_add_bb.smb_add_ok"));
        EXPECT_EQ(warnings_over(shell),
                  std::vector<std::string>{
                      "share not added: cannot make the path \"relative\" absolute"});
        close_warnings_over(shell);
    }
    EXPECT_EQ(dump_smb_model(), before);
    EXPECT_EQ(read_file(conf), fixture);

    // Mended, it is added.
    type_into(smb_new_path, fixture_home() + "/alpha");
    click(named(shell, "SMB_add_bb.smb_add_ok"));
    EXPECT_TRUE(popups("SMB_add_share_popup").empty());
    EXPECT_EQ(smb_all_shares.back().name, "projects2");
    dont_restart();
}

TEST(AddShareDialog, ReturnInAFieldAddsTheShare) {
    start_with("[global]\n", true);
    Widget shell = open_add_dialog("beta");
    type_into(smb_new_share_name, "by-keys");
    // Return in the last field adds the share, with its path taken from the selected "beta".
    press_return_in(smb_new_write_list);
    EXPECT_TRUE(popups("SMB_add_share_popup").empty());
    ASSERT_EQ(smb_all_shares.size(), 1u);
    EXPECT_EQ(smb_all_shares[0].path, fixture_home() + "/beta");
    dont_restart();
    (void)shell;
}

// ---- Listing and removing shares ----

std::vector<std::string> share_names() {
    std::vector<std::string> out;
    for (const smb_share_params& s : smb_all_shares)
        out.push_back(s.name);
    return out;
}

// As a click would: the list's selection callback runs.
void pick(Widget list, int position) {
    // Passing True runs the list's selection callback, which makes Remove share pressable.
    XmListSelectPos(list, position, True);
}

// [tmp] has no path, yet it counts as the shared /tmp and not as a share: the list shows it first,
// and the model lists only one, two and three.
const char three_shares[] = "[global]\n[tmp]\n[one]\npath = /srv/1\n[two]\npath = /srv/2\n"
                            "[three]\npath = /srv/3\n";

TEST(ListSharesDialog, StandsAsBuiltWithTmpFirst) {
    start_with(three_shares, true);
    Widget shell = open_list_dialog();
    check_popup_shell(shell, "List SMB Shares");
    check_layout(
        shell,
        {
            {"smb_list_bb", xmBulletinBoardWidgetClass, 0, 0, 320, 240, nullptr},
            {"smb_list_bb.list_label", xmLabelWidgetClass, 10, 1, 0, 0, "Remove which share?"},
            {"smb_list_bb.Remove share", xmPushButtonWidgetClass, 190, 80, 110, 30, "Remove share"},
            {"smb_list_bb.Cancel", xmPushButtonWidgetClass, 190, 130, 110, 30, "Cancel"},
        });
    // The list sits inside a scrolled window made for it, so it is found by a wildcard name, and
    // its parent is what holds the place.
    Widget list = named(shell, "*smb_list");
    ASSERT_EQ(list, list_list);
    EXPECT_EQ(XtClass(list), xmListWidgetClass);
    unsigned char policy = 0;
    XtVaGetValues(list, XmNselectionPolicy, &policy, nullptr);
    EXPECT_EQ(policy, XmSINGLE_SELECT);
    Widget sw = XtParent(list);
    Position x = 0, y = 0;
    XtVaGetValues(sw, XmNx, &x, XmNy, &y, nullptr);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(list_items(list), (std::vector<std::string>{"tmp", "one", "two", "three"}));
    EXPECT_EQ(named(shell, "*Help"), nullptr);
    Widget focus = nullptr;
    XtVaGetValues(named(shell, "smb_list_bb"), XmNinitialFocus, &focus, nullptr);
    EXPECT_EQ(focus, sw) << "the keys start in the list";

    // Cancel closes and writes nothing. With nothing picked, Remove share cannot be pressed,
    // and Return in the list, where the keys start, removes nothing: the dialog stays.
    click(named(shell, "smb_list_bb.Cancel"));
    std::string file = read_file(conf);
    shell = open_list_dialog();
    Widget remove = named(shell, "smb_list_bb.Remove share");
    EXPECT_FALSE(XtIsSensitive(remove));
    // Return with nothing picked and a click on the insensitive button must both leave the dialog,
    // the model and the file alone.
    press_key(list_list, XK_Return);
    click(remove); // an activation that reaches it anyway
    EXPECT_EQ(popups("smb_list_shell").size(), 1u);
    EXPECT_EQ(share_names(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(read_file(conf), file);
    EXPECT_FALSE(path_exists(backup));
    EXPECT_TRUE(questions().empty());
    // A pick makes it pressable; Return then removes the share picked.
    pick(list_list, 3);
    EXPECT_TRUE(XtIsSensitive(remove));
    press_key(list_list, XK_Return);
    EXPECT_TRUE(popups("smb_list_shell").empty());
    EXPECT_EQ(share_names(), (std::vector<std::string>{"one", "three"}));
    ASSERT_EQ(questions().size(), 1u);
    dont_restart();

    start_with("[global]\n", true);
    shell = open_list_dialog();
    EXPECT_TRUE(list_items(list_list).empty());

    // Empty or full of long names, the list keeps its size and place inside the dialog.
    std::string many = "[global]\n";
    for (int i = 0; i < 40; ++i)
        many += "[share " + std::to_string(i) + " of a name much wider than the list is]\n";
    for (const std::string& text : {std::string("[global]\n"), many}) {
        start_with(text.c_str(), true);
        shell = open_list_dialog();
        pump();
        Widget sw = XtParent(list_list);
        Position sx = 0, sy = 0;
        Dimension sw_w = 0, sw_h = 0, sh_w = 0, sh_h = 0;
        XtVaGetValues(sw, XmNx, &sx, XmNy, &sy, XmNwidth, &sw_w, XmNheight, &sw_h, nullptr);
        XtVaGetValues(shell, XmNwidth, &sh_w, XmNheight, &sh_h, nullptr);
        EXPECT_EQ(sx, 10);
        EXPECT_EQ(sy, 30);
        EXPECT_EQ(sw_w, 160);
        EXPECT_EQ(sw_h, 200);
        EXPECT_EQ(sh_w, 320);
        EXPECT_EQ(sh_h, 240);
        // The shell is destroyed directly, so the next start_with and dialog begin with none
        // standing.
        XtDestroyWidget(shell);
        pump();
    }
}

TEST(ListSharesDialog, RemovesThePickedShareTheLastTakingItsPlace) {
    struct row {
        bool tmp;
        int position;
        std::vector<std::string> left;
        int tmp_after;
    };
    // The last share moves into the place of the one removed. With tmp shared, removing position 2
    // ("one") gives {three, two}. Removing position 1 drops tmp and leaves the shares as they
    // were.
    const row rows[] = {
        {true, 1, {"one", "two", "three"}, 0}, {true, 2, {"three", "two"}, 1},
        {false, 1, {"three", "two"}, 0},       {false, 2, {"one", "three"}, 0},
        {false, 3, {"one", "two"}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.tmp) + " " + std::to_string(r.position));
        std::string text = three_shares;
        // Without [tmp], the positions count the shares from 1.
        if (!r.tmp) text.replace(text.find("[tmp]\n"), 6, "");
        start_with(text.c_str(), true);
        Widget shell = open_list_dialog();
        pick(list_list, r.position);
        click(named(shell, "smb_list_bb.Remove share"));
        EXPECT_TRUE(popups("smb_list_shell").empty());
        EXPECT_EQ(share_names(), r.left);
        EXPECT_EQ(smb_n_shares, static_cast<int>(r.left.size()));
        EXPECT_EQ(tmp_is_shared, r.tmp_after);
        ASSERT_EQ(questions().size(), 1u);
        dont_restart();
        std::string written = read_file(conf);
        EXPECT_EQ(written.find("[tmp]") != std::string::npos, r.tmp_after == 1);
        // The shares left stand in the file in the file's order, whatever the model's.
        size_t at = 0;
        for (const std::string name : {"one", "two", "three"}) {
            if (std::find(r.left.begin(), r.left.end(), name) == r.left.end()) continue;
            size_t found = written.find("[" + name + "]", at);
            EXPECT_NE(found, std::string::npos) << name;
            at = found;
        }
    }
}

TEST(ListSharesDialog, AStaleListRemovesWhatItShowedOrNothing) {
    start_with(three_shares, true);
    Widget stale = open_list_dialog();
    Widget stale_list = list_list;
    Widget fresh = open_list_dialog();
    // The fresh list removes "one": "three" moves into its place.
    pick(list_list, 2);
    click(named(fresh, "smb_list_bb.Remove share"));
    dont_restart();
    ASSERT_EQ(share_names(), (std::vector<std::string>{"three", "two"}));

    // The stale list still shows tmp, one, two, three. Its "three" is removed where it now
    // stands, not whatever stands at its old place.
    ASSERT_EQ(list_items(stale_list), (std::vector<std::string>{"tmp", "one", "two", "three"}));
    Widget stale2 = open_list_dialog(); // tmp, three, two
    Widget stale2_list = list_list;
    // Position 4 of the stale list is "three". It is removed by its name where it now stands,
    // index 0, and not as whatever stands at index 3.
    pick(stale_list, 4);
    click(named(stale, "smb_list_bb.Remove share"));
    dont_restart();
    EXPECT_EQ(share_names(), (std::vector<std::string>{"two"}));

    // "one" and "three" are gone: picking either closes the list and writes nothing.
    std::string file = read_file(conf);
    // The backup from the removal before is deleted, so a new backup can only come from the pick
    // below.
    unlink(backup);
    // stale2 shows tmp, three, two, so position 2 is the "three" already gone: the list closes and
    // nothing is written.
    pick(stale2_list, 2);
    click(named(stale2, "smb_list_bb.Remove share"));
    EXPECT_TRUE(popups("smb_list_shell").empty());
    EXPECT_EQ(share_names(), (std::vector<std::string>{"two"}));
    EXPECT_EQ(read_file(conf), file);
    EXPECT_FALSE(path_exists(backup));
    EXPECT_TRUE(questions().empty());

    // The same for the /tmp share dropped by the SMB server dialog meanwhile.
    Widget list_shell = open_list_dialog(); // tmp, two
    Widget server = open_server_dialog();
    set_toggle(smb_tmp_share, false);
    click(named(server, "SMB_topform.OK"));
    dont_restart();
    unlink(backup);
    // Position 1 is tmp, which the server dialog has just dropped. The pick finds nothing left to
    // remove and writes no backup.
    pick(named(list_shell, "*smb_list"), 1);
    click(named(list_shell, "smb_list_bb.Remove share"));
    EXPECT_EQ(tmp_is_shared, 0);
    EXPECT_FALSE(path_exists(backup));
    EXPECT_TRUE(questions().empty());
}

} // namespace
