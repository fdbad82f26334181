// Names in a UTF-8 locale: every window shows a name as its characters, drawn by font sets,
// and marks what is no character or looks like another, the same way everywhere.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "browser/openfile.h"
#include "support/dialogs.h"
#include "support/toolkit_locale.h"
#include "support/visible.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <Xm/TextF.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>

namespace {

// The whole process runs in C.UTF-8 (part of the C library, so on every machine), set
// before the harness starts the program.
const bool utf8_locale = [] {
    setenv("LC_ALL", "C.UTF-8", 1);
    return true;
}();

const std::string uebersicht = "\xc3\x9c"
                               "bersicht";
const std::string uebersicht_jp = uebersicht + "_\xe6\x97\xa5\xe6\x9c\xac";
// UTF-8 characters, a no-break space and a byte that is no UTF-8.
const std::string mixed = uebersicht_jp + " a\xc2\xa0"
                                          "b\xe9";
const std::string mixed_shown = uebersicht_jp + " a\\u{00a0}b\\xe9";

size_t characters(const std::string& text) {
    const char* p = text.c_str();
    mbstate_t state{};
    return mbsrtowcs(nullptr, &p, 0, &state);
}

std::string window_property(Widget shell, const char* name) {
    Display* display = XtDisplay(shell);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display, XtWindow(shell), XInternAtom(display, name, False), 0, 4096,
                           False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        value.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return value;
}

// WM_NAME read back as a window manager of the locale would, whatever its encoding.
std::string wm_name(Widget shell) {
    XTextProperty prop{};
    std::string name;
    if (!XGetWMName(XtDisplay(shell), XtWindow(shell), &prop)) return name;
    char** list = nullptr;
    int n = 0;
    if (XmbTextPropertyToTextList(XtDisplay(shell), &prop, &list, &n) >= Success && n > 0)
        name = list[0];
    if (list) XFreeStringList(list);
    XFree(prop.value);
    return name;
}

std::string without_line_ends(std::string text) {
    std::erase(text, '\n');
    return text;
}

void enter_in_path_field(const std::string& text) {
    XmTextFieldSetString(fm_textfield, const_cast<char*>(text.c_str()));
    fm_openitem(fm_textfield, int_client(open_from_path_field), nullptr);
    pump();
}

} // namespace

TEST(Names, TheLocaleIsUtf8AndTheIconsAreDrawnByFontSets) {
    ASSERT_TRUE(utf8_locale);
    EXPECT_EQ(current_name_reading(), name_reading::utf8);
    drawn_font f = font_of(icon_named("alpha"));
    EXPECT_EQ(f.type, XmFONT_IS_FONTSET);
    // Built from the fallback resource's own font, which names the set first.
    const std::string font = "-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*";
    EXPECT_EQ(f.name.rfind(font + ",", 0), 0u) << f.name;
    EXPECT_TRUE(f.loaded) << "the font set was made";
}

TEST(Names, AUsersOwnFontStillWinsAndBecomesASetOfItsOwn) {
    XrmDatabase db = XtDatabase(XtDisplay(top_level));
    XrmPutLineResource(&db, "XmOstrelFM*fm_container*fontList: fixed");
    fonts_as_font_sets(XtDisplay(top_level));
    TempDir d;
    write_file(d / "eeeee", "");
    write_file(d / "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "");
    show_dir(d.path());
    drawn_font f = font_of(icon_named("eeeee"));
    EXPECT_EQ(f.type, XmFONT_IS_FONTSET);
    EXPECT_EQ(f.name.rfind("fixed,", 0), 0u) << f.name;
    EXPECT_TRUE(f.loaded);
    EXPECT_EQ(width_of(icon_named("eeeee")),
              width_of(icon_named("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9")));
    // The path field is no child of the icon area: it keeps the fallback's font.
    EXPECT_EQ(font_of(fm_textfield).name.rfind("-*-helvetica-bold-r-", 0), 0u);
}

TEST(Names, AFieldOfTheDialogKitIsAsWideAsItsColumnsInTheNamedFont) {
    Widget shell = dialog_shell("columns_shell", "columns", 0, 0);
    Widget board = fixed_board("columns_bb", shell, 600, 100);
    Widget kit_field = text_field_at("kit_tf", board, 0, 0, 0);
    // The same field with the named font alone, as every other locale draws it.
    Arg args[3];
    XtSetArg(args[0], XmNfontName, const_cast<char*>("-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*"));
    XtSetArg(args[1], XmNfontType, XmFONT_IS_FONT);
    XtSetArg(args[2], XmNloadModel, XmLOAD_IMMEDIATE);
    XmRendition plain =
        XmRenditionCreate(board, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), args, 3);
    XmRenderTable table = XmRenderTableAddRenditions(nullptr, &plain, 1, XmMERGE_NEW);
    XmRenditionFree(plain);
    Arg field_args[1];
    XtSetArg(field_args[0], XmNfontList, table);
    Widget plain_field =
        XtCreateManagedWidget("plain_tf", xmTextFieldWidgetClass, board, field_args, 1);
    XmRenderTableFree(table);
    EXPECT_EQ(font_of(kit_field).type, XmFONT_IS_FONTSET);
    EXPECT_EQ(font_of(plain_field).type, XmFONT_IS_FONT);
    EXPECT_EQ(width_of(kit_field), width_of(plain_field));
    XtDestroyWidget(shell);
}

TEST(Names, IconLabelsShowCharactersAndMarkWhatIsNone) {
    TempDir d;
    const std::string names[] = {"eeeee",
                                 "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                                 uebersicht,
                                 "bad\xe9"
                                 "byte",
                                 "a b",
                                 "a\xc2\xa0"
                                 "b",
                                 "a-b",
                                 "a\xc2\xad"
                                 "b"};
    for (const std::string& n : names)
        write_file(d / n, "");
    show_dir(d.path());

    // Same letters, same width: each accented letter is one glyph, not two Latin-1 ones.
    int plain = width_of(icon_named("eeeee"));
    int accented = width_of(icon_named(names[1]));
    EXPECT_LE(std::abs(accented - plain), 2) << plain << " against " << accented;

    EXPECT_EQ(label_text(icon_named(uebersicht)), uebersicht);
    EXPECT_EQ(characters(label_text(icon_named(uebersicht))), 9u);
    EXPECT_EQ(label_text(icon_named("bad\xe9"
                                    "byte")),
              "bad\\xe9byte");
    EXPECT_EQ(label_text(icon_named("a\xc2\xa0"
                                    "b")),
              "a\\u{00a0}b");
    EXPECT_EQ(label_text(icon_named("a\xc2\xad"
                                    "b")),
              "a\\u{00ad}b");
    EXPECT_NE(label_text(icon_named("a b")), label_text(icon_named("a\xc2\xa0"
                                                                   "b")));
    EXPECT_NE(label_text(icon_named("a-b")), label_text(icon_named("a\xc2\xad"
                                                                   "b")));
    // The widget name stays the real name, from which every command builds its path.
    EXPECT_TRUE(has_icon("bad\xe9"
                         "byte"));
}

TEST(Names, TitleAndPathFieldShowTheDecodedPathAndEnterFollowsTheRealOne) {
    TempDir d;
    const std::string dir = d / uebersicht_jp;
    const std::string odd = d / mixed;
    mkdir(dir.c_str(), 0755);
    mkdir(odd.c_str(), 0755);
    show_dir(dir);

    EXPECT_EQ(main_title(), "quorvel: " + dir);
    EXPECT_EQ(field_text(), dir);
    // A window manager reads the same title from either property.
    EXPECT_TRUE(
        pump_until([] { return window_property(top_level, "_NET_WM_NAME") == main_title(); }, 30))
        << window_property(top_level, "_NET_WM_NAME");
    EXPECT_EQ(wm_name(top_level), main_title());

    // The path field shows the marks of a name; Enter on it as shown means the name itself.
    show_dir(d.path());
    select_icon(mixed);
    EXPECT_EQ(field_text(), d / mixed_shown);
    enter_in_path_field(field_text());
    EXPECT_EQ(current_wd, odd);
    EXPECT_EQ(main_title(), "quorvel: " + d / mixed_shown);
    EXPECT_EQ(window_property(top_level, "_NET_WM_NAME"), main_title());

    // A path typed in its characters reaches the directory of that name.
    enter_in_path_field(dir);
    EXPECT_EQ(current_wd, dir);
    EXPECT_TRUE(warnings().empty());
}

TEST(Names, EveryWindowShowsTheSameVisibleForm) {
    TempDir d;
    const std::string path = d / mixed;
    const std::string shown = d / mixed_shown;
    write_file(path, "x");
    show_dir(d.path());

    select_icon(mixed);
    activate_menu_item("file_delete");
    std::vector<Widget> questions = dialog_boxes("delete_dialog1");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(without_line_ends(message_text(questions[0])), "Really delete " + shown + "?");
    close_every_window();

    select_icon(mixed);
    activate_menu_item("file_info");
    ASSERT_EQ(popups("info_popup").size(), 1u);
    EXPECT_EQ(without_line_ends(label_text(named(popups("info_popup")[0], "*name_w"))),
              shown + "Size: 1 bytes");
    close_every_window();

    // Copy with the source field left as shown copies that very file.
    TempDir copies;
    select_icon(mixed);
    activate_menu_item("file_copy");
    ASSERT_EQ(popups("cm_shell").size(), 1u);
    Widget cm = popups("cm_shell")[0];
    EXPECT_EQ(text_value(named(cm, "*source_tf")), shown);
    XmTextFieldSetString(named(cm, "*dest_tf"), const_cast<char*>(copies.path().c_str()));
    XtCallCallbacks(named(cm, "*cm_ok"), XmNactivateCallback, nullptr);
    pump();
    EXPECT_EQ(read_file(copies / mixed), "x");
    close_every_window();

    // Find: the start field shows the directory's marks and, left so, searches it; the
    // results list shows each match the same way.
    const std::string odd_dir = d / ("dir\xe9"
                                     "\xc2\xa0" +
                                     uebersicht);
    mkdir(odd_dir.c_str(), 0755);
    write_file(odd_dir + "/" + mixed, "");
    show_dir(odd_dir);
    select_icon("");
    activate_menu_item("file_find");
    ASSERT_EQ(popups("find_qshell").size(), 1u);
    Widget find = popups("find_qshell")[0];
    std::vector<Widget> fields;
    for (Widget w : live_children(named(find, "find_bb")))
        if (std::string(XtName(w)) == "find_tf") fields.push_back(w);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(text_value(fields[1]), visible_path(odd_dir));
    XmTextFieldSetString(fields[0], const_cast<char*>("*"));
    XtCallCallbacks(named(find, "find_bb.Find"), XmNactivateCallback, nullptr);
    pump();
    ASSERT_EQ(popups("f_shell").size(), 1u);
    std::vector<std::string> items = list_items(named(popups("f_shell")[0], "*f_slist"));
    EXPECT_EQ(items, (std::vector<std::string>{visible_path(odd_dir),
                                               visible_path(odd_dir + "/" + mixed)}));
    close_every_window();

    // Create names the directory it makes the new one in.
    activate_menu_item("dir_create");
    ASSERT_EQ(popups("dir_shell").size(), 1u);
    EXPECT_EQ(without_line_ends(label_text(named(popups("dir_shell")[0], "*dir_l2"))),
              visible_path(odd_dir));
    close_every_window();
}
