// Which X errors the program survives, and that every other one still reaches the handler
// that was there before. No display is needed: the handler is called as Xlib would.
// gtest first: Xlib defines macros (None, Bool, ...) that break its headers.
#include <gtest/gtest.h>

#include "support/xerrors.h"
#include "tests/support/test_support.h"

#include <X11/Xproto.h>

namespace {

int earlier_calls = 0;
int earlier(Display*, XErrorEvent*) {
    ++earlier_calls;
    return 0;
}

TEST(XErrors, OnlyVanishedWindowsAreSurvivedAndTheRestGoesToTheEarlierHandler) {
    XErrorHandler before = XSetErrorHandler(earlier);
    install_x_error_handler();
    struct error_case {
        unsigned char code;
        bool survived;
    };
    const error_case cases[] = {
        {BadWindow, true}, {BadDrawable, true}, {BadMatch, false},  {BadValue, false},
        {BadAlloc, false}, {BadPixmap, false},  {BadAccess, false}, {BadCursor, false},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        XErrorEvent e{};
        e.type = 0;
        e.error_code = c.code;
        e.request_code = X_ConfigureWindow;
        e.resourceid = 0x1200007;
        EXPECT_EQ(vanished_window_error(e), c.survived);
        earlier_calls = 0;
        StderrCapture err;
        // The text lookups need a display only for their database: none here, so only the
        // choice is tested.
        if (!c.survived) tolerant_x_error(nullptr, &e);
        std::string said = err.text();
        EXPECT_EQ(earlier_calls, c.survived ? 0 : 1);
        EXPECT_EQ(said, "");
    }
    XSetErrorHandler(before);
}

TEST(XErrors, ContextsAndPixmapsAreSurvivedOnlyOnceAWindowHasVanished) {
    struct error_case {
        unsigned char code;
        bool windows_vanished;
        bool survived;
    };
    const error_case cases[] = {
        {BadGC, true, true},       {BadPixmap, true, true}, {BadGC, false, false},
        {BadPixmap, false, false}, {BadMatch, true, false}, {BadValue, true, false},
        {BadAlloc, true, false},   {BadFont, true, false},  {BadWindow, false, false},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        XErrorEvent e{};
        e.error_code = c.code;
        e.request_code = X_FreeGC;
        EXPECT_EQ(left_by_vanished_window(e, c.windows_vanished), c.survived);
    }

    // No window has vanished in this process: a BadGC is a fault of the program's own, for
    // the earlier handler (which ends the program).
    XErrorHandler before = XSetErrorHandler(earlier);
    install_x_error_handler();
    XErrorEvent e{};
    e.error_code = BadGC;
    e.request_code = X_FreeGC;
    earlier_calls = 0;
    tolerant_x_error(nullptr, &e);
    EXPECT_EQ(earlier_calls, 1);
    XSetErrorHandler(before);
}

} // namespace
