// The main window as start-up builds it: resources, title and path field, the icons,
// the menu tree and the Share cascade.
#include "tests/gui/harness.h" // first: see there

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/menubars.h"
#include "support/resourcelist.h"
#include "support/toolkit_locale.h"
#include "support/visible.h"
#include "tests/support/test_support.h"

#include <Xm/CascadeB.h>
#include <Xm/IconG.h>
#include <Xm/MainW.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>

#include <sys/stat.h>

namespace {

// Allocates the named colour in the default colormap and returns the pixel the screen gave, for
// comparison with a widget's colour resources.
Pixel pixel_named(const char* colour) {
    XColor exact, screen;
    Display* dpy = XtDisplay(top_level);
    XAllocNamedColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), colour, &screen, &exact);
    return screen.pixel;
}

// Reads a widget's XmNbackground pixel, to compare with pixel_named.
Pixel background(Widget w) {
    Pixel p = 0;
    XtVaGetValues(w, XmNbackground, &p, nullptr);
    return p;
}

} // namespace

TEST(MainWindow, FallbackResourcesAndSizes) {
    // The fallback resources make the icon area and the path field white, with black text in the
    // container.
    EXPECT_EQ(background(fm_container), pixel_named("white"));
    EXPECT_EQ(background(fm_textfield), pixel_named("white"));
    Pixel fg = 0;
    XtVaGetValues(fm_container, XmNforeground, &fg, nullptr);
    EXPECT_EQ(fg, pixel_named("black"));

    Widget main_window = named(top_level, "fm_main_window");
    ASSERT_NE(main_window, nullptr);
    Dimension w = 0, h = 0;
    XtVaGetValues(main_window, XmNwidth, &w, XmNheight, &h, nullptr);
    // The main window starts at 600 by 450 pixels.
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 450);
    // This passes only when the container's grandparent is fm_scroll1; the expected side is then
    // the container's own parent, and otherwise null.
    EXPECT_EQ(XtParent(fm_container),
              XtParent(XtParent(fm_container)) == fm_scroll1 ? XtParent(fm_container) : nullptr)
        << "the container sits in the scrolled window's clip window";
    unsigned char layout = 0, policy = 0;
    XtVaGetValues(fm_container, XmNlayoutType, &layout, XmNselectionPolicy, &policy, nullptr);
    // Icons are placed spatially, and at most one can be selected at a time.
    EXPECT_EQ(layout, XmSPATIAL);
    EXPECT_EQ(policy, XmSINGLE_SELECT);

    // The default font is the 14-pixel bold one, asked for by the first fallback line (in a
    // UTF-8 locale the font set made of it).
    char* font_resource = nullptr;
    // The font is read back from the display's resource database by full name and class, as the
    // toolkit resolves it for the main window.
    XrmDatabase db = XtDatabase(XtDisplay(top_level));
    XrmValue value;
    EXPECT_TRUE(XrmGetResource(db, "quorvel.fm_main_window.fontList",
                               "XmOstrelFM.XmMainWindow.FontList", &font_resource, &value));
    const std::string font = "-*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*";
    EXPECT_EQ(std::string(value.addr),
              current_name_reading() == name_reading::utf8 ? font_set_of(font) : font);
}

TEST(MainWindow, FallbackListIsComplete) {
    int count = 0;
    // Counts the null-terminated fallback list and checks that each line starts with the
    // application class and a loose binding.
    while (fallback_resources[count]) {
        EXPECT_EQ(std::string(fallback_resources[count]).rfind("XmOstrelFM*", 0), 0u);
        ++count;
    }
    // Seventeen lines, the last one (index 16) giving the help window's background.
    EXPECT_EQ(count, 17);
    EXPECT_STREQ(fallback_resources[16], "XmOstrelFM*ghelp*background: white");
}

TEST(MainWindow, StartsInHome) {
    EXPECT_EQ(main_title(), "quorvel: " + fixture_home());
    EXPECT_EQ(field_text(), fixture_home());
    std::vector<std::string> expected = {".", "..", "alpha", "beta", "link", "run.sh", "zeta.txt"};
    EXPECT_EQ(icon_names(), expected);
}

TEST(MainWindow, TitleAndFieldFollowLoads) {
    show_dir("/tmp/");
    EXPECT_EQ(main_title(), "quorvel: /tmp/");
    EXPECT_EQ(field_text(), "/tmp/");
    show_dir(".");
    EXPECT_EQ(main_title(), "quorvel: .");
    EXPECT_EQ(field_text(), ".");
    // A directory that cannot be loaded leaves the title and the field at the last one shown.
    show_dir("/no/such/directory");
    EXPECT_EQ(main_title(), "quorvel: .");
    EXPECT_EQ(field_text(), ".");
}

TEST(IconArea, DirectoriesFirstWithTheirPictures) {
    TempDir d;
    write_file(d / "alpha", "");
    mkdir((d / "zeta").c_str(), 0755);
    mkdir((d / "Beta").c_str(), 0755);
    symlink("zeta", (d / "a-link-to-dir").c_str());
    symlink("gone", (d / "dangling").c_str());
    show_dir(d.path());
    // Directories come first, sorted by byte value, so "Beta" precedes "zeta"; the links, even the
    // one to a directory, sort with the files.
    std::vector<std::string> expected = {".",     "..",      "Beta", "zeta", "a-link-to-dir",
                                         "alpha", "dangling"};
    EXPECT_EQ(icon_names(), expected);
    EXPECT_EQ(icon_pixmap(icon_named(".")), dir_xpm);
    EXPECT_EQ(icon_pixmap(icon_named("zeta")), dir_xpm);
    EXPECT_EQ(icon_pixmap(icon_named("alpha")), file_xpm);
    // Both links, the live one and the dangling one, get the link picture.
    EXPECT_EQ(icon_pixmap(icon_named("a-link-to-dir")), lfile_xpm);
    EXPECT_EQ(icon_pixmap(icon_named("dangling")), lfile_xpm);
    EXPECT_NE(dir_xpm, 0u);
    EXPECT_NE(file_xpm, 0u);
    EXPECT_NE(lfile_xpm, 0u);
    // sdir_xpm is only checked to have been made.
    EXPECT_NE(sdir_xpm, 0u);

    // Laid out in that order: each icon after the one before, row by row.
    Position last_x = -1, last_y = -1;
    // Positions must increase in reading order: each icon is on a lower row, or on the same row
    // further right.
    for (const std::string& name : icon_names()) {
        Position x = 0, y = 0;
        XtVaGetValues(icon_named(name), XmNx, &x, XmNy, &y, nullptr);
        EXPECT_TRUE(y > last_y || (y == last_y && x > last_x)) << name << " out of order";
        last_x = x;
        last_y = y;
    }
    unsigned char view = 0;
    // Starts at 9 so that a 0 read back shows the resource was actually fetched.
    Dimension shadow = 9;
    XtVaGetValues(icon_named("alpha"), XmNviewType, &view, XmNshadowThickness, &shadow, nullptr);
    EXPECT_EQ(view, XmSMALL_ICON);
    EXPECT_EQ(shadow, 0);
    EXPECT_EQ(label_text(icon_named("alpha")), "alpha");
}

TEST(IconArea, RootHasNoParentIconAndUpIsInsensitive) {
    // Only "/" lacks a ".." icon; "//" and "/tmp/" both have one. The Up item's sensitivity
    // follows the same rule, and "." always comes first.
    const std::pair<const char*, bool> cases[] = {{"/", false}, {"//", true}, {"/tmp/", true}};
    for (const auto& [dir, has_parent] : cases) {
        SCOPED_TRACE(dir);
        show_dir(dir);
        std::vector<std::string> names = icon_names();
        bool parent_drawn = std::find(names.begin(), names.end(), "..") != names.end();
        EXPECT_EQ(parent_drawn, has_parent);
        EXPECT_EQ(XtIsSensitive(dir_upone) == True, has_parent);
        EXPECT_EQ(names.front(), ".");
    }
}

TEST(IconArea, RedrawsReplaceTheIcons) {
    TempDir d;
    for (int i = 0; i < 30; ++i)
        write_file(d / ("f" + std::to_string(i)), "");
    show_dir(d.path());
    // Selecting an icon before the twenty refreshes checks that a redraw drops the selection as
    // well as the old icons.
    select_icon("f3");
    for (int i = 0; i < 20; ++i)
        refresh();
    pump();
    // The container's own (unmanaged) outline button aside, every child is an icon of now.
    size_t icons = 0;
    for (Widget w : live_children(fm_container))
        icons += XmIsIconGadget(w) ? 1 : 0;
    // There is exactly one gadget per loaded entry (fileptr) plus the outline button, so no icon
    // of an earlier drawing remains.
    EXPECT_EQ(icons, static_cast<size_t>(fileptr));
    EXPECT_EQ(live_children(fm_container).size(), static_cast<size_t>(fileptr) + 1);
    int selected = -1;
    XtVaGetValues(fm_container, XmNselectedObjectCount, &selected, nullptr);
    // No icon is still selected after the redraws.
    EXPECT_EQ(selected, 0);
}

TEST(IconArea, FillsTheViewWhereItsIconsFit) {
    // Grows the top-level shell to 900 by 700 and lets the layout run before anything is measured.
    ResourceList()
        .add(XmNwidth, static_cast<Dimension>(900))
        .add(XmNheight, static_cast<Dimension>(700))
        .set_on(top_level);
    pump();
    Widget clip = XtParent(fm_container);
    Dimension sw = 0, vw = 0, vh = 0, cw = 0, ch = 0;
    XtVaGetValues(fm_scroll1, XmNwidth, &sw, nullptr);
    XtVaGetValues(clip, XmNwidth, &vw, XmNheight, &vh, nullptr);
    XtVaGetValues(fm_container, XmNwidth, &cw, XmNheight, &ch, nullptr);
    // The scrolled window has widened past the start-up 600.
    EXPECT_GT(sw, 600);
    // The home's few icons fit: the icon area is the view, with nothing to scroll.
    EXPECT_EQ(cw, vw);
    EXPECT_EQ(ch, vh);
}

TEST(IconArea, AwkwardNamesDraw) {
    TempDir d;
    make_awkward_tree(d.path());
    show_dir(d.path());
    std::vector<std::string> names = icon_names();
    // Every loaded entry has an icon, including a name with a newline, one of 255 characters and
    // one starting with a dash.
    EXPECT_EQ(names.size(), static_cast<size_t>(fileptr));
    EXPECT_NE(icon_named("new\nline"), nullptr);
    EXPECT_NE(icon_named(std::string(255, 'L')), nullptr);
    EXPECT_NE(icon_named("-x"), nullptr);

    // A current directory of over 300 characters: loaded, titled and drawn whole.
    std::string deep = d.path();
    // Adds 70-character components until the path reaches 320 characters. From a 20-character base
    // that takes five steps (91, 162, 233, 304, 375), and each mkdir must succeed.
    while (deep.size() < 320) {
        deep += "/" + std::string(70, 'q');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    mkdir((deep + "/inner dir").c_str(), 0755);
    show_dir(deep);
    EXPECT_EQ(main_title(), "quorvel: " + deep);
    EXPECT_EQ(field_text(), deep);
    std::vector<std::string> expected = {".", "..", "inner dir"};
    EXPECT_EQ(icon_names(), expected);
    // Selecting a directory icon puts its full path in the field, even when that path is over 300
    // characters.
    select_icon("inner dir");
    EXPECT_EQ(field_text(), deep + "/inner dir");
}

TEST(MenuBar, TreeNamesLabelsAndOrder) {
    Widget menubar = named(top_level, "fm_main_window.menubar");
    ASSERT_NE(menubar, nullptr);
    std::vector<std::string> cascades;
    // Only cascade buttons count, in the order of the menubar's children.
    for (Widget w : live_children(menubar))
        if (XmIsCascadeButton(w)) cascades.push_back(XtName(w));
    // Run as root with group 0 the Share cascade is there; otherwise it is not.
    std::vector<std::string> expected =
        (getuid() == 0 && getgid() == 0)
            ? std::vector<std::string>{"File", "Directory", "Share", "Help"}
            : std::vector<std::string>{"File", "Directory", "Help"};
    EXPECT_EQ(cascades, expected);
    Widget help_widget = nullptr;
    XtVaGetValues(menubar, XmNmenuHelpWidget, &help_widget, nullptr);
    // Help is set as the menubar's help widget, which the toolkit places at the right end.
    EXPECT_EQ(help_widget, named(menubar, "Help"));
    EXPECT_EQ(label_text(named(menubar, "File")), "File");

    struct menu {
        const char* pulldown;
        std::vector<std::pair<std::string, std::string>> items; // name, label ("" separator)
    };
    const menu menus[] = {
        {"file_pulldown",
         {{"file_run", "Run..."},
          {"file_copy", "Copy"},
          {"file_move", "Move"},
          {"file_delete", "Delete"},
          {"file_info", "Info"},
          {"file_find", "Find..."},
          {"file_exit", "Exit"}}},
        {"dir_pulldown",
         {{"dir_create", "Create..."},
          {"dir_sep_1", ""},
          {"dir_goto", "Goto..."},
          {"dir_home", "Home"},
          {"dir_upone", "Up"}}},
        {"share_pulldown",
         {{"share_smb_addshare", "Add SMB share"},
          {"share_smb_listshares", "List SMB shares"},
          {"share_sep_1", ""},
          {"share_smb_config", "SMB Server..."},
          {"share_nfs_config", "NFS Server..."}}},
        {"help_pulldown",
         {{"help_general", "General Help"}, {"help_sep", ""}, {"help_about", "About..."}}},
    };
    for (const menu& m : menus) {
        SCOPED_TRACE(m.pulldown);
        // Each pulldown is found by a "*" name search under the menubar.
        Widget pulldown = named(menubar, std::string("*") + m.pulldown);
        ASSERT_NE(pulldown, nullptr);
        std::vector<Widget> children = live_children(pulldown);
        // The counts must match before the items are compared one by one, so no item is missing or
        // extra.
        ASSERT_EQ(children.size(), m.items.size());
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(XtName(children[i]), m.items[i].first);
            if (m.items[i].second.empty()) {
                EXPECT_TRUE(XmIsSeparator(children[i]));
            } else {
                EXPECT_TRUE(XmIsPushButton(children[i]));
                EXPECT_EQ(label_text(children[i]), m.items[i].second);
                KeySym mnemonic = NoSymbol;
                XtVaGetValues(children[i], XmNmnemonic, &mnemonic, nullptr);
                // Among the push buttons only Exit has X as its mnemonic; every other one must
                // have a different mnemonic or none.
                EXPECT_EQ(mnemonic == XK_X, m.items[i].first == "file_exit");
            }
        }
    }
}

TEST(MenuBar, ShareCascadeOnlyForRealIdsBothZero) {
    // Each case gives a uid, a gid and whether the Share cascade should appear; only both ids zero
    // gives it.
    const std::tuple<uid_t, gid_t, bool> cases[] = {
        {0, 0, true}, {0, 1, false}, {1, 0, false}, {1000, 1000, false}};
    uid_t saved_uid = local_uid;
    gid_t saved_gid = local_gid;
    Widget saved_up = dir_upone;
    for (const auto& [uid, gid, has_share] : cases) {
        // The overridden local_uid and local_gid decide the cascades of a probe menubar, built in
        // a throw-away main window.
        local_uid = uid;
        local_gid = gid;
        Widget mw = XmCreateMainWindow(top_level, const_cast<char*>("probe_window"), nullptr, 0);
        Widget menubar = CreateMenuBar(mw);
        EXPECT_EQ(named(menubar, "Share") != nullptr, has_share) << uid << "/" << gid;
        // The Share pulldown exists in every case; only its cascade button depends on the ids.
        EXPECT_NE(named(menubar, "*share_pulldown"), nullptr);
        XtDestroyWidget(mw);
    }
    // The ids and dir_upone are put back, so the tests after this one see the start-up values.
    local_uid = saved_uid;
    local_gid = saved_gid;
    dir_upone = saved_up;
}
