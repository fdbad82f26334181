// The watch cursor while the program waits for cp, mv or rm, as the X server shows it: a
// stand-in tool on PATH runs the cursor probe while the program waits for it.
#include "tests/gui/harness.h" // first: see there

#include "commands/filecmd.h"
#include "commands/findfile.h"
#include "tests/support/test_support.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void delete_item(const std::string& name) {
    select_icon(name);
    activate_menu_item("file_delete");
    std::vector<Widget> q = dialog_boxes("delete_dialog1");
    ASSERT_EQ(q.size(), 1u);
    click(XmMessageBoxGetChild(q[0], XmDIALOG_OK_BUTTON));
}

// Opens Copy or Move with no icon selected, fills both fields and presses OK.
void copy_move(int operation, const std::string& source, const std::string& dest) {
    select_icon("");
    activate_menu_item(operation == cm_copy ? "file_copy" : "file_move");
    std::vector<Widget> shells = popups("cm_shell");
    ASSERT_EQ(shells.size(), 1u);
    XmTextFieldSetString(named(shells[0], "cm_form.source_tf"), const_cast<char*>(source.c_str()));
    XmTextFieldSetString(named(shells[0], "cm_form.dest_tf"), const_cast<char*>(dest.c_str()));
    click(named(shells[0], "cm_form.cm_ok"));
}

} // namespace

// The watch shows over the main window and over a dialog that stands meanwhile, and goes
// when the tool has ended.
TEST(FileToolWait, EveryWindowShowsTheWatchWhileTheToolRunsAndNotAfter) {
    struct tool_case {
        const char* tool;
        std::function<void()> start;
    };
    const std::vector<tool_case> cases = {
        {"rm", [] { delete_item("item"); }},
        {"cp", [] { copy_move(cm_copy, "item", "into"); }},
        {"mv", [] { copy_move(cm_move, "item", "into"); }},
    };
    for (const tool_case& c : cases) {
        SCOPED_TRACE(c.tool);
        TempDir d, bin, out;
        write_file(d / "item", "x");
        mkdir((d / "into").c_str(), 0755);
        show_dir(d.path());
        ASSERT_EQ(symlink(QUORVEL_CURSOR_PROBE, (bin / c.tool).c_str()), 0);
        FindFileDialog();
        pump();
        ASSERT_FALSE(popups("find_qshell").empty());
        std::vector<Widget> windows = {top_level, popups("find_qshell").back()};
        EXPECT_EQ(cursors_shown(windows), std::vector<std::string>(2, "other")) << "before";

        std::string log = out / "during";
        {
            ScopedEnv path("PATH", bin.path() + ":" + getenv("PATH"));
            ScopedEnv ids("QUORVEL_PROBE_WINDOWS", window_ids(windows));
            ScopedEnv to("QUORVEL_PROBE_OUT", log);
            c.start();
        }
        std::string seen = read_file(log);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 2) << "the stand-in ran:\n" << seen;
        EXPECT_EQ(watch_lines(seen), 2u) << "while " << c.tool << " ran:\n" << seen;
        EXPECT_EQ(cursors_shown(windows), std::vector<std::string>(2, "other")) << "after";
        close_warnings();
        close_every_window();
    }
}
