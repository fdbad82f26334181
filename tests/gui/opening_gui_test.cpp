// Selecting and opening items: the path field follows the selection; a double-click or
// Enter in the path field enters a directory, starts a program or shows the warning that
// names the reason.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "browser/iconcursor.h"
#include "browser/openfile.h"
#include "browser/permission.h"
#include "tests/support/test_support.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/Container.h>
#include <Xm/MessageB.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A double-click on the selected icon: the container's default action.
void double_click_selected() {
    run_in_dispatch([] {
        XmContainerSelectCallbackStruct cbs{};
        cbs.reason = XmCR_DEFAULT_ACTION;
        XtCallCallbacks(fm_container, XmNdefaultActionCallback, &cbs);
    });
    pump();
}

std::vector<std::string> selected_names() {
    WidgetList selected = nullptr;
    int count = 0;
    XtVaGetValues(fm_container, XmNselectedObjects, &selected, XmNselectedObjectCount, &count,
                  nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(XtName(selected[i]));
    XtFree(reinterpret_cast<char*>(selected));
    return out;
}

// Types `text` into the path field and presses Enter.
void enter_in_path_field(const std::string& text) {
    XmTextFieldSetString(fm_textfield, const_cast<char*>(text.c_str()));
    run_in_dispatch([] {
        XmAnyCallbackStruct cbs{XmCR_ACTIVATE, nullptr};
        XtCallCallbacks(fm_textfield, XmNactivateCallback, &cbs);
    });
    pump();
}

// The warnings that `action` added.
std::vector<std::string> new_warnings(const std::function<void()>& action) {
    size_t before = warnings().size();
    action();
    std::vector<std::string> all = warnings();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(before, all.size())),
                                    all.end());
}

constexpr uid_t stranger = 4242; // a user id that owns nothing in the fixtures

const std::string missing = "That file or directory doesn't exist.";
const std::string may_not_enter = "You don't have permission to enter that directory.";
const std::string may_not_run = "You don't have permission to run that program.";
const std::string not_executable = "That is not an executable file.";

// A script that writes the name it was started under ($0) into `marker`.
void write_marker_script(const std::string& path, const std::string& marker) {
    // Written beside it and renamed, so the marker appears with its whole text.
    write_file(path,
               "#!/bin/sh\nprintf '%s' \"$0\" > '" + marker + ".part' && mv -- '" + marker +
                   ".part' '" + marker + "'\n",
               0755);
}

// Whether some process has `path` among its arguments (a shell running that script).
bool runs_as_argument(const std::string& path) {
    DIR* proc = opendir("/proc");
    if (!proc) {
        ADD_FAILURE() << "cannot read /proc";
        return false;
    }
    bool found = false;
    while (struct dirent* e = readdir(proc)) {
        std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline");
        std::string arg;
        while (!found && std::getline(in, arg, '\0'))
            found = arg == path;
        if (found) break;
    }
    closedir(proc);
    return found;
}

} // namespace

TEST(Selection, PathFieldShowsTheSelectedItem) {
    TempDir d;
    mkdir((d / "sub").c_str(), 0755);
    write_file(d / "file with blanks", "");
    write_file(d / "-dash", "");
    std::string parent = d.path().substr(0, d.path().rfind('/'));
    if (parent.empty()) parent = "/";
    struct selection_case {
        std::string dir, name, field;
    };
    const selection_case cases[] = {
        {d.path(), "sub", d / "sub"},
        {d.path(), "file with blanks", d / "file with blanks"},
        {d.path(), "-dash", d / "-dash"},
        {d.path(), ".", d.path()},
        {d.path(), "..", parent},
        {d.path(), "", d.path()},
        {"/", "tmp", "/tmp"},
        {"/", ".", "/"},
        {"/tmp/", "..", "/tmp"}, // nothing normalised: the parent of "/tmp/" cuts at its last "/"
    };
    for (const selection_case& c : cases) {
        SCOPED_TRACE(c.dir + " | " + c.name);
        show_dir(c.dir);
        // A field left as it was would show.
        XmTextFieldSetString(fm_textfield, const_cast<char*>("stale"));
        select_icon(c.name);
        EXPECT_EQ(field_text(), c.field);
    }
    EXPECT_TRUE(warnings().empty()) << "selecting looks nothing up and warns about nothing";
}

TEST(DoubleClick, EntersDirectoriesAndTheParent) {
    const std::string home = fixture_home();
    show_dir(home);
    select_icon("alpha");
    double_click_selected();
    EXPECT_EQ(main_title(), "quorvel: " + home + "/alpha");
    EXPECT_EQ(field_text(), home + "/alpha");
    EXPECT_EQ(icon_names(), (std::vector<std::string>{".", ".."}));

    // "." does nothing at all.
    select_icon(".");
    EXPECT_EQ(new_warnings(double_click_selected), std::vector<std::string>{});
    EXPECT_EQ(current_wd, home + "/alpha");
    EXPECT_EQ(main_title(), "quorvel: " + home + "/alpha");
    EXPECT_EQ(icon_names(), (std::vector<std::string>{".", ".."}));

    // ".." goes to the lexical parent.
    select_icon("..");
    double_click_selected();
    EXPECT_EQ(main_title(), "quorvel: " + home);
    EXPECT_EQ(field_text(), home);
    EXPECT_EQ(icon_names(),
              (std::vector<std::string>{".", "..", "alpha", "beta", "link", "run.sh", "zeta.txt"}));

    // A link to a directory is entered under its own path.
    select_icon("link");
    double_click_selected();
    EXPECT_EQ(current_wd, home + "/link");
    EXPECT_EQ(main_title(), "quorvel: " + home + "/link");

    // With nothing selected a default action opens nothing.
    show_dir(home);
    select_icon("");
    EXPECT_EQ(new_warnings(double_click_selected), std::vector<std::string>{});
    EXPECT_EQ(current_wd, home);
}

TEST(DoubleClick, StartsAnExecutableInTheBackground) {
    TempDir d;
    std::string marker = d / "marker";
    write_marker_script(d / "my \"prog\" $(x).sh", marker);
    // It cannot end before the test opens its gate: a start that waited for it would never
    // return, and the alarm ends the test instead.
    write_file(d / "slow.sh",
               "#!/bin/sh\nwhile [ ! -e '" + d / "gate" + "' ]; do sleep 0.05; done\ntouch '" +
                   d / "slow-done" + "'\n",
               0755);
    show_dir(d.path());

    select_icon("my \"prog\" $(x).sh");
    EXPECT_EQ(new_warnings(double_click_selected), std::vector<std::string>{});
    ASSERT_TRUE(appears_within(marker, 30)) << "the program did not run";
    EXPECT_EQ(read_file(marker), d / "my \"prog\" $(x).sh") << "started under its own path";
    EXPECT_EQ(current_wd, d.path()) << "starting a program reloads nothing";

    select_icon("slow.sh");
    alarm(60);
    double_click_selected();
    alarm(0);
    EXPECT_FALSE(path_exists(d / "slow-done"));
    write_file(d / "gate", "");
    ASSERT_TRUE(appears_within(d / "slow-done", 30));
    // Every child the program makes is reaped: wait for none to be left, so that only a
    // zombie that stays past the bound fails.
    EXPECT_TRUE(pump_until([] { return zombie_children() == 0; }, 30))
        << zombie_children() << " child(ren) left unreaped";
}

// The exec happens in a child of a child, so the program learns of its failure only through
// the pipe it closes: a start the system refuses must not pass without a word.
TEST(Opening, AProgramTheSystemCannotStartIsToldWithTheReason) {
    TempDir d;
    write_file(d / "notes.txt", "plain words\n", 0644);
    write_file(d / "no first line", "plain words\n", 0755);
    write_file(d / "lost interpreter", "#!/no/such/interpreter\n", 0755);
    show_dir(d.path());
    struct row {
        const char* name;
        uid_t uid;
        std::string message, reason;
    };
    const row rows[] = {
        // User id 0 passes the checks without an execute bit; the system still refuses.
        {"notes.txt", 0, may_not_run, strerror(EACCES)},
        {"no first line", stranger, not_executable,
         std::string(strerror(ENOEXEC)) +
             " (neither a program nor a script beginning with \"#!\")"},
        {"lost interpreter", stranger, "Operation failed!",
         "the interpreter named on its first line was not found"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        AsUser as(r.uid, r.uid);
        const std::vector<std::string> expected = {r.message + "\n" + d / r.name +
                                                   "\ncannot be started: " + r.reason};
        select_icon(r.name);
        EXPECT_EQ(new_warnings(double_click_selected), expected) << "double-click";
        close_warnings();
        EXPECT_EQ(new_warnings([&] { enter_in_path_field(d / r.name); }), expected)
            << "the path field";
        close_warnings();
        select_icon(r.name);
        EXPECT_EQ(new_warnings([] { activate_menu_item("file_run"); }), expected) << "File/Run";
        close_warnings();
    }
    EXPECT_EQ(zombie_children(), 0);
}

TEST(DoubleClick, RealClicksOpenTheIconWhetherSelectedOrNot) {
    const std::string home = fixture_home();
    TempDir d;
    std::string marker = d / "marker";
    write_marker_script(d / "prog.sh", marker);
    mkdir((d / "sub").c_str(), 0755);
    for (bool selected_before : {false, true}) {
        SCOPED_TRACE(selected_before ? "selected before" : "not selected before");
        show_dir(d.path());
        if (selected_before) {
            click_icon(icon_named("sub"), 1);
            ASSERT_EQ(selected_names(), std::vector<std::string>{"sub"});
        }
        click_icon(icon_named("sub"), 2);
        EXPECT_EQ(current_wd, d / "sub");
        EXPECT_EQ(main_title(), "quorvel: " + d / "sub");

        show_dir(d.path());
        unlink(marker.c_str());
        if (selected_before) {
            click_icon(icon_named("prog.sh"), 1);
            ASSERT_EQ(selected_names(), std::vector<std::string>{"prog.sh"});
        }
        click_icon(icon_named("prog.sh"), 2);
        ASSERT_TRUE(appears_within(marker, 30)) << "the program did not run";
        // Afterwards the icon is the selection, as after a single click.
        EXPECT_EQ(selected_names(), std::vector<std::string>{"prog.sh"});
        EXPECT_EQ(field_text(), d / "prog.sh");
    }
    // Clicks far apart are no double-click: the second one takes the selection away.
    show_dir(d.path());
    click_icon(icon_named("sub"), 1);
    click_icon(icon_named("sub"), 1);
    EXPECT_EQ(current_wd, d.path());
    EXPECT_EQ(selected_names(), std::vector<std::string>{});
}

TEST(Focus, AfterOpeningByKeysTheArrowsMoveAmongTheNewIcons) {
    TempDir d;
    mkdir((d / "inner").c_str(), 0755);
    for (const char* n : {"a", "b", "c", "d"})
        write_file(d / "inner" + "/" + n, "");
    show_dir(d.path());
    Widget inner = icon_named("inner");
    focus_icon(inner);
    pump();
    ASSERT_EQ(XmGetFocusWidget(fm_container), inner);

    Display* dpy = XtDisplay(fm_container);
    auto press = [&](KeySym sym) {
        Widget focus = XmGetFocusWidget(top_level);
        Window target = XtWindowOfObject(focus ? focus : fm_container);
        XEvent ev = key_press_event(fm_container, sym);
        ev.xkey.window = target;
        XSendEvent(dpy, target, True, KeyPressMask, &ev);
        ev.xkey.type = KeyRelease;
        XSendEvent(dpy, target, True, KeyReleaseMask, &ev);
        pump();
    };
    press(XK_space);  // selects it
    press(XK_Return); // opens it
    ASSERT_EQ(current_wd, d / "inner");
    std::vector<std::string> names = icon_names();
    ASSERT_EQ(names.front(), ".");
    EXPECT_EQ(XmGetFocusWidget(top_level), icon_named(".")) << "the focus is not on the first icon";
    press(XK_Right);
    EXPECT_EQ(XmGetFocusWidget(top_level), icon_named(names[1]));
    press(XK_Right);
    EXPECT_EQ(XmGetFocusWidget(top_level), icon_named(names[2]));
}

TEST(Focus, TheWindowTakingTheFocusPutsTheKeyboardOnTheFirstIcon) {
    XtPopup(top_level, XtGrabNone);
    EXPECT_EQ(focus_given_to(top_level), icon_named(".")) << "not on the first icon at start-up";
}

// A click in the vertical scroll bar's trough below its slider, as the user's would be.
void click_below_the_slider() {
    Widget bar = nullptr;
    XtVaGetValues(fm_scroll1, XmNverticalScrollBar, &bar, nullptr);
    ASSERT_NE(bar, nullptr);
    click_at(bar, width_of(bar) / 2, height_of(bar) - 20);
}

TEST(Focus, ADrawingAfterAScrollBarClickPutsTheKeyboardOnTheFirstIcon) {
    TempDir d;
    const std::string inner = d / "inner";
    mkdir(inner.c_str(), 0755);
    for (int i = 0; i < 300; ++i)
        write_file(inner + "/file_" + std::to_string(i), "");
    XtPopup(top_level, XtGrabNone);
    show_dir(inner);
    ASSERT_EQ(focus_given_to(top_level), icon_named("."));
    click_below_the_slider();
    Position y = 0;
    XtVaGetValues(fm_container, XmNy, &y, nullptr);
    ASSERT_LT(y, 0) << "the click did not scroll";
    activate_menu_item("dir_upone");
    ASSERT_EQ(current_wd, d.path());
    EXPECT_EQ(XmGetFocusWidget(top_level), icon_named(".")) << "not on the first icon";
}

TEST(Focus, StaysInThePathFieldAfterEnterThere) {
    TempDir d;
    mkdir((d / "inner").c_str(), 0755);
    show_dir(d.path());
    XmTextFieldSetString(fm_textfield, const_cast<char*>((d / "inner").c_str()));
    press_return_in(fm_textfield);
    ASSERT_EQ(current_wd, d / "inner");
    EXPECT_EQ(XmGetFocusWidget(top_level), fm_textfield);
    // A redraw from elsewhere (a command's reload) with the focus in the icon area puts it
    // on the first icon of the new drawing.
    refresh_with_focus_on("..");
    EXPECT_EQ(XmGetFocusWidget(top_level), icon_named("."));
}

TEST(PathField, MissingOrUnreachablePathsWarnThatTheyDoNotExist) {
    TempDir d;
    write_file(d / "file", "");
    symlink("nowhere", (d / "dangling").c_str());
    symlink("loop-b", (d / "loop-a").c_str());
    symlink("loop-a", (d / "loop-b").c_str());
    const std::string paths[] = {
        "",                        // an empty field
        d / "no-such-item",        // ENOENT
        d / "dangling",            // a link whose target is missing
        d / "file/below-a-file",   // ENOTDIR
        d / std::string(300, 'n'), // ENAMETOOLONG
        d / "loop-a",              // ELOOP
        " " + d.path(),            // taken exactly as typed: no trimming
    };
    show_dir(fixture_home());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(new_warnings([&] { enter_in_path_field(path); }),
                  std::vector<std::string>{missing});
        EXPECT_EQ(current_wd, fixture_home()) << "nothing else happens";
    }
    std::vector<Widget> shells = popups("nocando_warning_popup");
    ASSERT_FALSE(shells.empty());
    EXPECT_EQ(shell_title(shells.back()), "quorvel: Can't do that");
    Widget box = named(shells.back(), "nocando_warning");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON)));
    EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON)));
    EXPECT_TRUE(XtIsManaged(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON)));
}

TEST(PathField, RefusalsForAnOrdinaryUser) {
    // Owners are set by chown where the tests run as root, so the program's user (4242)
    // owns some items and another user (4343) the others. Without root the items keep
    // the real owner and the program's user is chosen to own them or not.
    const bool root = geteuid() == 0;
    struct refusal_case {
        const char* name;
        bool directory;
        mode_t mode;
        bool owned_by_user;
        std::string warning; // empty: opened without a warning
    };
    const refusal_case cases[] = {
        {"dir-0644", true, 0644, true, may_not_enter}, // readable, not searchable
        {"dir-0311", true, 0311, true, may_not_enter}, // searchable, not readable
        {"dir-0700-other", true, 0700, false, may_not_enter},
        {"dir-0755", true, 0755, true, ""},
        {"file-0644", false, 0644, true, not_executable},
        {"file-0700-other", false, 0700, false, may_not_run},
        {"file-0100", false, 0100, true, may_not_run}, // executable but unreadable
        {"file-0070-other", false, 0070, false, may_not_run},
    };
    TempDir d;
    for (const refusal_case& c : cases) {
        std::string path = d / c.name;
        if (c.directory)
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else
            write_file(path, "#!/bin/sh\ntouch '" + path + ".ran'\n");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        if (root) {
            uid_t owner = c.owned_by_user ? 4242 : 4343;
            ASSERT_EQ(lchown(path.c_str(), owner, owner), 0);
        }
    }
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        show_dir(fixture_home());
        std::string path = d / c.name;
        std::vector<std::string> added;
        {
            // Without root every item is the real user's: be someone else for the others.
            bool same = root || c.owned_by_user;
            AsUser as(root ? 4242 : getuid() + (same ? 0 : 1),
                      root ? 4242 : getgid() + (same ? 0 : 1));
            added = new_warnings([&] { enter_in_path_field(path); });
        }
        if (c.warning.empty()) {
            EXPECT_TRUE(added.empty());
            if (c.directory) {
                EXPECT_EQ(current_wd, path);
            }
        } else {
            EXPECT_EQ(added, std::vector<std::string>{c.warning});
            EXPECT_EQ(current_wd, fixture_home());
        }
    }
    // A start returns only once the exec has closed the status pipe, so a refused script
    // that had been started would already be a running shell by now, or would have made its
    // mark and ended. One that the same path lets through shows that scripts do run here.
    std::string allowed = d / "allowed.sh";
    write_marker_script(allowed, d / "allowed-ran");
    if (root) {
        ASSERT_EQ(lchown(allowed.c_str(), 4242, 4242), 0);
    }
    {
        AsUser as(root ? 4242 : getuid(), root ? 4242 : getgid());
        EXPECT_EQ(new_warnings([&] { enter_in_path_field(allowed); }), std::vector<std::string>{});
    }
    ASSERT_TRUE(appears_within(d / "allowed-ran", 30)) << "the allowed script did not run";
    // Looked for running first, then for the mark: a script that ends in between has left it.
    for (const refusal_case& c : cases) {
        EXPECT_FALSE(runs_as_argument(d / c.name)) << c.name << " was started";
        EXPECT_FALSE(path_exists(d / c.name + ".ran")) << c.name << " was started";
    }
}

TEST(PathField, RootEntersEveryDirectoryAndStartsEveryOtherItem) {
    TempDir d;
    mkdir((d / "locked").c_str(), 0000);
    write_file(d / "plain.txt", "just text\n", 0644);
    std::string marker = d / "ran";
    write_marker_script(d / "other-0700.sh", marker);
    chmod((d / "other-0700.sh").c_str(), 0700);
    if (geteuid() == 0) {
        ASSERT_EQ(lchown((d / "other-0700.sh").c_str(), 4343, 4343), 0);
    }

    AsUser as(0, 0);
    show_dir(fixture_home());
    EXPECT_EQ(new_warnings([&] { enter_in_path_field(d / "plain.txt"); }),
              std::vector<std::string>{may_not_run + "\n" + d / "plain.txt" +
                                       "\ncannot be started: " + strerror(EACCES)})
        << "a plain text file is started for root, and the system's refusal told";
    EXPECT_EQ(current_wd, fixture_home());
    EXPECT_EQ(new_warnings([&] { enter_in_path_field(d / "other-0700.sh"); }),
              std::vector<std::string>{});
    EXPECT_TRUE(appears_within(marker, 30));

    EXPECT_EQ(new_warnings([&] { enter_in_path_field(d / "locked"); }), std::vector<std::string>{});
    if (geteuid() == 0) {
        EXPECT_EQ(current_wd, d / "locked");
    } else {
        // The program lets root in, the system does not: the old list stays, unannounced.
        EXPECT_EQ(current_wd, fixture_home());
    }
}

TEST(PathField, EntersWhatIsTypedExactly) {
    const std::string home = fixture_home();
    show_dir(home);
    // The path of a selected item, as the field then shows it, opens that item.
    select_icon("beta");
    enter_in_path_field(field_text());
    EXPECT_EQ(main_title(), "quorvel: " + home + "/beta");
    EXPECT_EQ(field_text(), home + "/beta");

    enter_in_path_field(home + "/link");
    EXPECT_EQ(current_wd, home + "/link");
    EXPECT_EQ(icon_names(), (std::vector<std::string>{".", ".."}));

    // A relative path is taken against the working directory and stays relative.
    TempDir d;
    mkdir((d / "inner").c_str(), 0755);
    write_file(d / "f", "");
    InDirectory in(d.path());
    enter_in_path_field(".");
    EXPECT_EQ(main_title(), "quorvel: .");
    EXPECT_EQ(field_text(), ".");
    EXPECT_EQ(icon_names(), (std::vector<std::string>{".", "..", "inner", "f"}));
    enter_in_path_field("inner");
    EXPECT_EQ(main_title(), "quorvel: inner");

    // A program whose path begins with "-" still runs as that path.
    write_marker_script(d / "-x.sh", d / "dash-ran");
    EXPECT_EQ(new_warnings([&] { enter_in_path_field("-x.sh"); }), std::vector<std::string>{});
    EXPECT_TRUE(appears_within(d / "dash-ran", 30));
}

TEST(PathField, HelpOfAnOpeningWarningExplainsIt) {
    show_dir(fixture_home());
    TempDir d;
    write_file(d / "notes", "", 0644);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(lchown((d / "notes").c_str(), 4242, 4242), 0);
    }
    AsUser as(root ? 4242 : getuid(), root ? 4242 : getgid());
    ASSERT_EQ(new_warnings([&] { enter_in_path_field(d / "notes"); }),
              std::vector<std::string>{not_executable});
    Widget box = named(popups("nocando_warning_popup").back(), "nocando_warning");
    ASSERT_NE(box, nullptr);
    size_t before = popups("help_shell").size();
    run_in_dispatch([box] {
        XmAnyCallbackStruct cbs{XmCR_ACTIVATE, nullptr};
        XtCallCallbacks(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON), XmNactivateCallback, &cbs);
    });
    std::vector<Widget> help = popups("help_shell");
    ASSERT_EQ(help.size(), before + 1);
    EXPECT_EQ(text_value(named(help.back(), "help_form.ghelpSW.ghelp"))
                  .rfind("The file selected is not runnable.", 0),
              0u);
}
