// File/Info: the information window's texts, toggles, sensitivity, picture, grab and
// closing, against temporary files.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "browser/permission.h"
#include "commands/getinfo.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "tests/support/test_support.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives null unless exactly one info_popup is up, so a window left open by an earlier step fails
// the caller's ASSERT_NE rather than being mistaken for the new one.
Widget only_info_window() {
    std::vector<Widget> shells = popups("info_popup");
    return shells.size() == 1 ? shells[0] : nullptr;
}

// The OK and Help buttons share the name "size_w": in creation order.
std::vector<Widget> info_buttons(Widget shell) {
    // Only children whose name is "size_w" are kept, and in the order live_children gives them, so
    // index 0 is OK and index 1 is Help.
    std::vector<Widget> out;
    for (Widget w : live_children(named(shell, "info_form")))
        if (std::string(XtName(w)) == "size_w") out.push_back(w);
    return out;
}

// ASSERT_EQ in a void helper ends only this helper, not the calling test; the click happens only
// when both buttons were found.
void press_ok(Widget shell) {
    std::vector<Widget> buttons = info_buttons(shell);
    ASSERT_EQ(buttons.size(), 2u);
    click(buttons[0]);
}

// The fields have the Xt types that XmNx, XmNy, XmNwidth and XmNheight are read into, so
// XtVaGetValues writes each one at its full size.
struct geometry {
    Position x, y;
    Dimension width, height;
};

geometry geometry_of(Widget w) {
    // Zero-initialised, so a resource that is not read leaves 0 rather than garbage.
    geometry g{};
    XtVaGetValues(w, XmNx, &g.x, XmNy, &g.y, XmNwidth, &g.width, XmNheight, &g.height, nullptr);
    return g;
}

bool toggle_set(Widget t) {
    return XmToggleButtonGetState(t);
}

} // namespace

TEST(InfoWindow, WithoutSelectionDescribesTheCurrentDirectory) {
    TempDir d;
    // Mode 0751 on a directory is reported as 40751: the directory type bit 040000 plus 0751, in
    // octal.
    chmod(d.path().c_str(), 0751);
    show_dir(d.path());
    // An empty name leaves no icon selected, which makes Info describe the directory being shown.
    select_icon("");
    activate_menu_item("file_info");

    Widget shell = only_info_window();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell_title(shell), "Information");
    EXPECT_EQ(label_text(named(shell, "info_form.name_w")), d.path() + "\n[Directory]");
    EXPECT_EQ(label_text(named(shell, "info_form.flags_w")), "Permissions: 40751d");
    // The expected owner is user id 0 and the expected group is this process's effective group, so
    // the case assumes it runs as root and that the new directory takes that group.
    const passwd* root = getpwuid(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(label_text(named(shell, "info_form.owner_w")),
              std::string("Owner: ") + root->pw_gecos + " (" + root->pw_name +
                  ")\nOwner's UID: 0\nOwner's Group ID: " + std::to_string(getegid()));
    EXPECT_TRUE(warnings().empty());
}

TEST(InfoWindow, FileTextsTogglesAndUnknownOwner) {
    TempDir d;
    // Five bytes give "Size: 5 bytes"; 0644 on a regular file is shown as 100644, the regular-file
    // bit 0100000 plus 0644.
    write_file(d / "data file", "12345", 0644);
    write_file(d / "empty", "", 0640);
    show_dir(d.path());

    select_icon("data file");
    activate_menu_item("file_info");
    Widget shell = only_info_window();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(label_text(named(shell, "info_form.name_w")), d / "data file" + "\nSize: 5 bytes");
    EXPECT_EQ(label_text(named(shell, "info_form.flags_w")), "Permissions: 100644d");
    // Closes this window, so the loop below finds only the windows it opens itself.
    press_ok(shell);

    // The toggles follow the mode bit by bit; the labels name the classes.
    const struct {
        mode_t mode;
        // Indexed as r * 3 + t, the row being User, Group or Others and t being read, write or
        // execute. For example, 0421 sets user read (4), group write (2) and others execute (1).
        bool set[9]; // User read, write, execute; Group ...; Others ...
    } modes[] = {
        {0644, {true, true, false, true, false, false, true, false, false}},
        {0421, {true, false, false, false, true, false, false, false, true}},
        {0077, {false, false, false, true, true, true, true, true, true}},
        {0000, {false, false, false, false, false, false, false, false, false}},
    };
    const char* rows[3] = {"info_rc1", "info_rc2", "info_rc3"};
    const char* labels[3] = {"User", "Group", "Others"};
    const char* toggles[3] = {"read", "write", "execute"};
    const char* toggle_labels[3] = {"Read", "Write", "Execute"};
    for (const auto& m : modes) {
        // The mode is changed before each display_info, so each window shows that mode; pump lets
        // the window appear before it is read.
        chmod((d / "empty").c_str(), m.mode);
        display_info((d / "empty").c_str());
        pump();
        Widget info = only_info_window();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(label_text(named(info, "info_form.name_w")), d / "empty" + "\nSize: 0 bytes");
        for (int r = 0; r < 3; ++r) {
            Widget rc = named(info, std::string("info_form.") + rows[r]);
            ASSERT_NE(rc, nullptr);
            EXPECT_EQ(label_text(named(rc, labels[r])), labels[r]);
            for (int t = 0; t < 3; ++t) {
                Widget toggle = named(rc, toggles[t]);
                ASSERT_NE(toggle, nullptr);
                EXPECT_EQ(label_text(toggle), toggle_labels[t]);
                EXPECT_EQ(toggle_set(toggle), m.set[r * 3 + t])
                    << std::oct << m.mode << " " << rows[r] << " " << toggles[t];
            }
        }
        // Each window is closed before the next mode is set, so only_info_window sees just one at
        // a time.
        press_ok(info);
    }

    // No password entry: the other form of the owner text; the group shown is the item's.
    uid_t stranger = 54321;
    // 54321 must have no password entry, or the owner line takes its other form and the
    // expectation below would not apply.
    ASSERT_EQ(getpwuid(stranger), nullptr) << "the fixture needs a user id without an entry";
    // chown to another user needs root. The group 777 differs from this process's group, which
    // shows that the line gives the item's group.
    ASSERT_EQ(chown((d / "empty").c_str(), stranger, 777), 0);
    display_info((d / "empty").c_str());
    pump();
    Widget info = only_info_window();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(label_text(named(info, "info_form.owner_w")),
              "Owner's UID 54321 - Unknown UID!\nOwner's Group ID: 777");
}

TEST(InfoWindow, RowsInsensitiveOnlyForANonOwnerWhoIsNotRoot) {
    TempDir d;
    write_file(d / "owned", "x", 0644);
    ASSERT_EQ(chown((d / "owned").c_str(), 4242, 4242), 0);
    // Only user id 0 and the owner 4242 may change the toggles. Every row runs with group 4242,
    // the item's group, so group membership alone leaves the rows insensitive.
    const struct {
        const char* who;
        uid_t uid;
        bool sensitive;
    } users[] = {
        {"user id 0", 0, true},
        {"the owner", 4242, true},
        {"another user", 5555, false},
        {"another user of the item's group", 5555, false},
    };
    for (const auto& u : users) {
        // AsUser takes effect for this iteration only, while display_info builds the window under
        // those ids.
        AsUser as(u.uid, 4242);
        display_info((d / "owned").c_str());
        pump();
        Widget info = only_info_window();
        ASSERT_NE(info, nullptr) << u.who;
        for (const char* rc : {"info_rc1", "info_rc2", "info_rc3"})
            EXPECT_EQ(XtIsSensitive(named(info, std::string("info_form.") + rc)), u.sensitive)
                << u.who << " " << rc;
        // The texts and buttons stay live for everyone.
        for (Widget b : info_buttons(info))
            EXPECT_TRUE(XtIsSensitive(b)) << u.who;
        // Closing the window before the next user keeps only_info_window to a single shell.
        press_ok(info);
    }
}

TEST(InfoWindow, LayoutPictureAndButtons) {
    display_info(fixture_home().c_str());
    pump();
    Widget shell = only_info_window();
    ASSERT_NE(shell, nullptr);
    Widget form = named(shell, "info_form");
    geometry s = geometry_of(shell);
    // The window's width is fixed at 300; the layout checks below measure against it.
    EXPECT_EQ(s.width, 300);

    Widget pix = named(form, "info_pix_w");
    label_picture picture = picture_of(pix);
    EXPECT_EQ(picture.type, XmPIXMAP);
    // A zero pixmap would make the equality checks below pass vacuously, so a real picture is
    // required first.
    ASSERT_NE(infopix, 0u);
    EXPECT_EQ(picture.shown, infopix);
    EXPECT_EQ(picture.insensitive, infopix);
    // The picture is 40 by 30, and the name label beside it is expected to be 30 high too.
    EXPECT_EQ(picture.width, 40u);
    EXPECT_EQ(picture.height, 30u);

    geometry g_pix = geometry_of(pix), name = geometry_of(named(form, "name_w")),
             owner = geometry_of(named(form, "owner_w")),
             flags = geometry_of(named(form, "flags_w"));
    geometry rc[3] = {geometry_of(named(form, "info_rc1")), geometry_of(named(form, "info_rc2")),
                      geometry_of(named(form, "info_rc3"))};
    std::vector<Widget> buttons = info_buttons(shell);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(label_text(buttons[0]), "OK");
    EXPECT_EQ(label_text(buttons[1]), "Help");
    geometry ok = geometry_of(buttons[0]), help = geometry_of(buttons[1]);

    EXPECT_EQ(g_pix.x, 0);
    EXPECT_EQ(g_pix.y, 0);
    EXPECT_EQ(name.y, 0);
    EXPECT_EQ(name.height, 30);
    // The name starts at or right of the picture and reaches the window's right edge. The owner,
    // the flags and the three rows follow one under another.
    EXPECT_GE(name.x, g_pix.x + g_pix.width);
    EXPECT_EQ(name.x + name.width, s.width);
    EXPECT_GE(owner.y, name.y + name.height);
    EXPECT_EQ(owner.width, s.width);
    EXPECT_GE(flags.y, owner.y + owner.height);
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(rc[i].y, flags.y + flags.height);
    EXPECT_EQ(rc[0].x, 0);
    // The three permission rows lie side by side from the left edge to the right edge, each at or
    // right of the one before.
    EXPECT_GE(rc[1].x, rc[0].x + rc[0].width);
    EXPECT_GE(rc[2].x, rc[1].x + rc[1].width);
    EXPECT_EQ(rc[2].x + rc[2].width, s.width);
    EXPECT_EQ(ok.x, 0);
    // OK has a fixed width of 137 at the left, Help ends at the right edge, and both end at the
    // same bottom line.
    EXPECT_EQ(ok.width, 137);
    EXPECT_GE(ok.y, rc[0].y + rc[0].height);
    EXPECT_GE(help.x, ok.x + ok.width);
    EXPECT_EQ(help.x + help.width, s.width);
    EXPECT_EQ(ok.y + ok.height, help.y + help.height) << "both stand on the form's bottom";
    press_ok(shell);

    // Later windows reuse the one picture.
    Pixmap first = infopix;
    display_info(fixture_home().c_str());
    pump();
    shell = only_info_window();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(infopix, first);
    EXPECT_EQ(picture_of(named(shell, "info_form.info_pix_w")).shown, first);
}

TEST(InfoWindow, HoldsAnExclusiveGrabUntilOkOrWindowManagerClose) {
    ASSERT_TRUE(main_window_takes_buttons());
    // Both ways of closing are tried. Each must destroy the window and give the main window back
    // its button presses, which the exclusive grab had withheld.
    for (bool by_window_manager : {false, true}) {
        select_icon("zeta.txt");
        activate_menu_item("file_info");
        Widget shell = only_info_window();
        ASSERT_NE(shell, nullptr);
        check_holds_grab(shell);
        if (by_window_manager)
            close_by_window_manager(shell);
        else
            press_ok(shell);
        EXPECT_TRUE(popups("info_popup").empty()) << (by_window_manager ? "WM close" : "OK");
        EXPECT_TRUE(main_window_takes_buttons());
    }
    // Info changes nothing and causes no reload.
    EXPECT_TRUE(warnings().empty());
}

TEST(InfoWindow, HelpOpensTopic105AndTheGrabStays) {
    display_info(fixture_home().c_str());
    pump();
    Widget shell = only_info_window();
    ASSERT_NE(shell, nullptr);
    // Index 1 is Help; index 0, clicked below, is OK.
    click(info_buttons(shell)[1]);
    ASSERT_EQ(help_windows().size(), 1u);
    Widget help = help_windows()[0];
    EXPECT_EQ(text_value(named(help, "*ghelp")), topic_window_text(105));
    EXPECT_EQ(only_info_window(), shell) << "Help leaves the window open";
    // The grab stays on the info window while help is open, so the main window still refuses
    // buttons until OK.
    EXPECT_FALSE(main_window_takes_buttons()) << "the grab outlasts the help window's opening";
    click(info_buttons(shell)[0]);
    EXPECT_TRUE(popups("info_popup").empty());
    EXPECT_EQ(help_windows().size(), 1u) << "the help window lives on";
    EXPECT_TRUE(main_window_takes_buttons());
}

TEST(InfoWindow, VanishedItemWarnsInsteadOfOpening) {
    TempDir d;
    // Two items that cannot be examined: a symbolic link to nothing, and a file removed after
    // being selected but before Info is chosen.
    symlink("nowhere", (d / "dangling").c_str());
    write_file(d / "gone", "x");
    show_dir(d.path());
    select_icon("gone");
    unlink((d / "gone").c_str());
    activate_menu_item("file_info");
    select_icon("dangling");
    activate_menu_item("file_info");
    EXPECT_TRUE(popups("info_popup").empty());
    // Each attempt must give one nocando_message(14) warning, so two in all, and no window.
    std::vector<std::string> expected(2, nocando_message(14));
    EXPECT_EQ(warnings(), expected);
}

TEST(InfoWindow, APathIsShownInItsVisibleFormSoEachNameShowsApart) {
    TempDir d;
    // A tab and the two characters "\t", a line end and the two characters "\n": each pair
    // must look different, and no line end may push "Size:" out of its line.
    const std::pair<const char*, const char*> names[] = {
        {"tab\there", "tab\\there"},
        {"tab\\there", "tab\\\\there"},
        {"new\nline", "new\\nline"},
        {"new\\nline", "new\\\\nline"},
    };
    // Each name is written, shown and selected in the same directory; earlier files stay, which
    // also checks that names differing only by escaping are told apart.
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        write_file(d / name, "12", 0644);
        show_dir(d.path());
        select_icon(name);
        activate_menu_item("file_info");
        Widget shell = only_info_window();
        ASSERT_NE(shell, nullptr);
        // The window may break a long path into lines; "Size:" keeps a line of its own.
        std::string text = label_text(named(shell, "info_form.name_w"));
        const std::string size_line = "\nSize: 2 bytes";
        ASSERT_GE(text.size(), size_line.size());
        // Two bytes of content must end the text as "\nSize: 2 bytes", whatever wrapping happened
        // before it.
        EXPECT_EQ(text.substr(text.size() - size_line.size()), size_line);
        std::string path_part = text.substr(0, text.size() - size_line.size());
        // Line ends added by wrapping are removed before the path is compared. Any real line end
        // in the name must therefore appear as the two characters backslash and n.
        std::erase(path_part, '\n');
        EXPECT_EQ(path_part, d.path() + "/" + shown);
        press_ok(shell);
    }
}
