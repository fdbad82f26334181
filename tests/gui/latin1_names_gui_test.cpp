// Names in the C locale: the program stays as it always was there, Latin-1 fonts drawing
// each byte, with only the controls and the Latin-1 look-alikes marked.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "support/visible.h"
#include "tests/support/test_support.h"

#include <X11/Xatom.h>
#include <Xm/Xm.h>

#include <cstdlib>

namespace {

// Whatever the machine's own locale, this process runs in C, set before the harness starts
// the program.
const bool c_locale = [] {
    setenv("LC_ALL", "C", 1);
    return true;
}();

} // namespace

TEST(Latin1Names, BytesAreShownAsTheyWereWithTheLookAlikesMarked) {
    ASSERT_TRUE(c_locale);
    EXPECT_EQ(current_name_reading(), name_reading::latin1);
    EXPECT_EQ(font_of(icon_named("alpha")).type, XmFONT_IS_FONT);

    TempDir d;
    const std::string utf8_name = "caf\xc3\xa9";
    const std::string latin1_name = "caf\xe9";
    const std::string nbsp = "a\xa0"
                             "b";
    for (const std::string& n : {utf8_name, latin1_name, nbsp})
        write_file(d / n, "");
    show_dir(d.path());

    // Each byte its Latin-1 character, as before: a UTF-8 name shows its two bytes.
    EXPECT_EQ(label_text(icon_named(utf8_name)), utf8_name);
    EXPECT_EQ(label_text(icon_named(latin1_name)), latin1_name);
    EXPECT_GT(width_of(icon_named(utf8_name)), width_of(icon_named(latin1_name)));
    // The no-break space of Latin-1 looks like a blank: marked.
    EXPECT_EQ(label_text(icon_named(nbsp)), "a\\xa0b");

    select_icon(latin1_name);
    EXPECT_EQ(field_text(), d / latin1_name);
    EXPECT_EQ(main_title(), "quorvel: " + d.path());
    // The title goes out as before, in Latin-1, with no UTF-8 name beside it.
    Display* display = XtDisplay(top_level);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, XtWindow(top_level), XInternAtom(display, "_NET_WM_NAME", False), 0,
                       1024, False, AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, static_cast<Atom>(None));
    if (data) XFree(data);
    XTextProperty name{};
    ASSERT_TRUE(XGetWMName(display, XtWindow(top_level), &name));
    EXPECT_EQ(name.encoding, XA_STRING);
    XFree(name.value);
}
