// A directory of 70,000 entries, past the count (near 65,536) at which the toolkit's keyboard
// traversal overflowed and crashed the program when its window took the focus. Its drawing
// takes minutes, so it is not part of the suite: scripts/bench.sh runs it, and so may anyone
// (build/tests/gui/large_gui_test, on a display).
#include "tests/gui/harness.h" // first: see there

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/selection.h"
#include "tests/support/test_support.h"

#include <X11/keysym.h>
#include <Xm/Container.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `count` empty files called PREFIX0, PREFIX1 ... in `dir`.
void make_empty_files(const std::string& dir, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
        std::string path = dir + "/" + prefix + std::to_string(i);
        close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
    }
}

} // namespace

TEST(LargeDirectory, TheWatchShowsWhileThirtyThousandEntriesDraw) {
    TempDir d;
    make_empty_files(d.path(), "entry-", 29998);
    expect_watch_while_drawing(d.path(), 30000);
}

TEST(LargeDirectory, SeventyThousandEntriesTakeTheFocusTheKeysAndTheClicks) {
    TempDir d;
    const std::string folder = "a folder";
    mkdir((d / folder).c_str(), 0755);
    make_empty_files(d.path(), "entry-", 69997);
    XtPopup(top_level, XtGrabNone);
    pump();
    show_dir(d.path());
    ASSERT_EQ(fileptr, 70000);
    const std::vector<Widget>& icons = drawn_icons();
    ASSERT_EQ(icons_placed(), icons.size()) << "every icon has a place";

    // The window takes the focus, as a window manager gives it to a new window.
    Display* dpy = XtDisplay(top_level);
    XSetInputFocus(dpy, XtWindow(top_level), RevertToParent, CurrentTime);
    pump();
    ASSERT_EQ(XmGetFocusWidget(top_level), icons[0]) << "the keyboard is not on the first icon";

    // An arrow key moves on, the space bar selects.
    EXPECT_EQ(press_in_icon_area(XK_Right), icons[1]);
    press_in_icon_area(XK_space);
    EXPECT_EQ(field_text(), item_path(XtName(icons[1])));

    // A click selects another icon, and the keyboard goes on from it.
    click_icon(icons[4], 1);
    EXPECT_EQ(field_text(), item_path(XtName(icons[4])));
    EXPECT_EQ(XmGetFocusWidget(top_level), icons[4]);

    // End reaches the last icon, and Home the first, however many there are.
    EXPECT_EQ(press_in_icon_area(XK_End), icons.back());
    EXPECT_EQ(press_in_icon_area(XK_Home), icons.front());

    // Return opens the folder selected.
    Widget folder_icon = icon_named(folder);
    ASSERT_NE(folder_icon, nullptr);
    EXPECT_EQ(press_in_icon_area(XK_Right), icons[1]);
    EXPECT_EQ(press_in_icon_area(XK_Right), folder_icon) << "the folder after \".\" and \"..\"";
    press_in_icon_area(XK_space);
    ASSERT_EQ(field_text(), d / folder);
    press_in_icon_area(XK_Return);
    EXPECT_EQ(current_wd, d / folder);
    EXPECT_EQ(XmGetFocusWidget(top_level), icon_named("."));
}
