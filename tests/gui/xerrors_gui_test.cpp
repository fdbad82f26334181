// The X errors that a window destroyed by another client leaves behind. The toolkit makes
// a graphics context on a widget's own window when it needs one that it does not have yet
// (a gadget's, on its parent's window: every icon of the icon area), and frees it once no
// widget uses it; after the window went, the X server refuses the first (BadDrawable) and
// then the second (BadGC, the context was never made). Both are told and the program goes
// on. The main window losing a part of itself ends the program: tests/e2e/windowclose.e2e.sh.
#include "tests/gui/harness.h" // first: see there

#include "commands/dircmd.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

TEST(ForeignDestroy, TheErrorsOfAContextMadeOnAVanishedWindowAreSurvived) {
    chdir_goto();
    pump();
    ASSERT_EQ(popups("goto_shell").size(), 1u);
    Widget field = named(popups("goto_shell")[0], "goto_bb.goto_tf");
    ASSERT_NE(field, nullptr);

    StderrCapture err;
    destroy_from_outside(field);
    XGCValues values{};
    values.foreground = 0x123457; // a colour no other context of the program has
    GC gc = XtGetGC(field, GCForeground, &values);
    pump();
    XtReleaseGC(field, gc);
    pump();
    // Still here to say so: Xlib's own handler would have ended the process at the BadGC.
    std::string said = err.text();
    EXPECT_NE(said.find("BadDrawable (invalid Pixmap or Window parameter) in X_CreateGC"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("BadGC (invalid GC parameter) in X_FreeGC"), std::string::npos) << said;
    EXPECT_NE(said.find("left over from a window that no longer exists; going on"),
              std::string::npos)
        << said;

    // The dialog can still be closed, and a new one opens.
    close_every_window();
    chdir_goto();
    pump();
    EXPECT_EQ(popups("goto_shell").size(), 1u);
    close_every_window();
}

} // namespace
