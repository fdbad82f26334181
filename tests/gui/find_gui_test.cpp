// The Find dialog and its results windows, driven through their own callbacks against
// fixture trees and the real find.
#include "tests/gui/harness.h" // first: see there

#include "browser/getdir.h"
#include "browser/permission.h"
#include "commands/findfile.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "support/childproc.h"
#include "support/visible.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Transfer.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two text fields of one Find dialog: fields_of fills pattern with the first field named
// find_tf and start with the second, so either stays null when the dialog has fewer such fields.
struct find_fields {
    Widget pattern = nullptr;
    Widget start = nullptr;
};

// Counts the Find shells before and after the menu item runs and expects exactly one more; the
// last shell listed is returned as the new dialog, or null when there is none, so callers that go
// on must check.
Widget open_find_dialog() {
    size_t before = popups("find_qshell").size();
    activate_menu_item("file_find");
    std::vector<Widget> shells = popups("find_qshell");
    EXPECT_EQ(shells.size(), before + 1);
    return shells.empty() ? nullptr : shells.back();
}

// Only children named find_tf are taken, in the order live_children lists them. The first goes to
// pattern and every later one to start, so the pattern field must come first; the layout test
// checks that creation order.
find_fields fields_of(Widget dialog) {
    find_fields f;
    // find_bb is the dialog's bulletin board that holds the labels, fields and buttons, so the
    // search covers only its direct children.
    for (Widget w : live_children(named(dialog, "find_bb"))) {
        if (std::string(XtName(w)) != "find_tf") continue;
        (f.pattern ? f.start : f.pattern) = w;
    }
    return f;
}

void set_text(Widget field, const std::string& text) {
    // XmTextFieldSetString takes a non-const char*, hence the cast; the field is only read from
    // here.
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
}

// Runs a named find_bb button's activate callbacks directly, then pumps events so any shell or
// warning the callback opens can be counted. A failed ASSERT returns only from this helper; the
// calling test carries on with the failure recorded.
void press(Widget dialog, const std::string& button) {
    Widget w = named(dialog, "find_bb." + button);
    ASSERT_NE(w, nullptr) << button;
    XtCallCallbacks(w, XmNactivateCallback, nullptr);
    pump();
}

Widget results_list(Widget results) {
    // The leading "*" finds the list at any depth below the results shell, whatever widgets the
    // list sits in.
    return named(results, "*f_slist");
}

// What find itself prints for this search, in its order: the reference for the list.
std::vector<std::string> find_output(const std::string& start, const std::string& pattern) {
    std::vector<std::string> lines;
    // The pattern is handed to find as the single argument after -name. Each printed line becomes
    // one entry, so the reference keeps find's own order.
    run_and_read_lines({"find", start, "-name", pattern},
                       [&lines](const std::string& l) { lines.push_back(l); });
    return lines;
}

// Runs a search from a new dialog and returns the results window it opened (or null).
Widget search(const std::string& start, const std::string& pattern) {
    Widget dialog = open_find_dialog();
    find_fields f = fields_of(dialog);
    set_text(f.pattern, pattern);
    set_text(f.start, start);
    // Only a window opened by this one press counts. Null is returned when no new results shell
    // appears, or when more than one does.
    size_t before = popups("f_shell").size();
    press(dialog, "Find");
    std::vector<Widget> shells = popups("f_shell");
    return shells.size() == before + 1 ? shells.back() : nullptr;
}

void select_result(Widget results, const std::string& path) {
    Widget list = results_list(results);
    // Items are matched as exact strings, so callers must pass the item text as the list shows it,
    // for example through visible_path for awkward names.
    std::vector<std::string> items = list_items(list);
    auto it = std::find(items.begin(), items.end(), path);
    ASSERT_NE(it, items.end()) << path;
    // XmListSelectPos counts from 1, hence the +1: the third item, at index 2, is position 3.
    // False selects without calling the list's selection callbacks; the menu commands read the
    // selection afterwards.
    XmListSelectPos(list, static_cast<int>(it - items.begin()) + 1, False);
}

void use_menu(Widget results, const std::string& item) {
    // Menu items are reached through the pulldown by name, and their activate callbacks run as if
    // chosen, followed by a pump.
    Widget w = named(results, "*file_pulldown." + item);
    ASSERT_NE(w, nullptr) << item;
    XtCallCallbacks(w, XmNactivateCallback, nullptr);
    pump();
}

// Closes whatever the menu commands left open, so each case starts clean.
void close_command_windows() {
    // Shells are destroyed by name first, then the message boxes. The pump afterwards lets the
    // destruction finish, so the next case's popup counts do not include them.
    for (const char* shell : {"cm_shell", "info_popup", "help_shell"})
        for (Widget w : popups(shell))
            XtDestroyWidget(w);
    for (const char* box : {"delete_dialog1", "nocando_warning"})
        for (Widget w : dialog_boxes(box))
            XtDestroyWidget(w);
    pump();
}

std::string first_line(const std::string& s) {
    // With no line end, find returns npos and substr keeps the whole string.
    return s.substr(0, s.find('\n'));
}

// A tree to search: three matches of "*.txt" at different depths and one other file.
struct search_tree {
    TempDir dir;
    // Parents are made before their children. The three .txt files sit at depths zero, one and
    // two, and one of them has blanks in its name. other.dat exists only to be left out by
    // "*.txt".
    search_tree() {
        mkdir((dir / "sub").c_str(), 0755);
        mkdir((dir / "sub/deeper").c_str(), 0755);
        write_file(dir / "top.txt", "1");
        write_file(dir / "sub/with blanks.txt", "2");
        write_file(dir / "sub/deeper/last.txt", "3");
        write_file(dir / "other.dat", "4");
    }
};

} // namespace

TEST(FindDialog, NewDialogLayoutAndStartValues) {
    // A fresh dialog starts with "*" as the pattern and the shown directory as the start, and
    // every child sits at a fixed position.
    TempDir d;
    show_dir(d.path());
    Widget dialog = open_find_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shell_title(dialog), "Find file(s)");
    find_fields f = fields_of(dialog);
    ASSERT_NE(f.start, nullptr);
    EXPECT_EQ(text_value(f.pattern), "*");
    EXPECT_EQ(text_value(f.start), d.path());

    Widget bb = named(dialog, "find_bb");
    Dimension bw = 0, bh = 0;
    XtVaGetValues(bb, XmNwidth, &bw, XmNheight, &bh, nullptr);
    EXPECT_EQ(bw, 400);
    EXPECT_EQ(bh, 200);
    // One expected child: its widget, name, label, position, and the width and height checked only
    // when they are not zero.
    struct row {
        Widget w;
        const char* name;
        std::string label; // empty for the text fields
        Position x, y;
        Dimension width, height; // 0: not fixed
    };
    // The rows are listed in creation order; the loop below compares each row with the child at
    // the same index.
    const row rows[] = {
        {named(bb, "find_l1"), "find_l1", "Find this file or pattern:", 5, 5, 0, 0},
        {f.pattern, "find_tf", "", 5, 35, 270, 0},
        {named(bb, "find_l2"), "find_l2", "Start from this directory:", 5, 73, 0, 0},
        {f.start, "find_tf", "", 5, 100, 270, 0},
        {named(bb, "find_b1"), "find_b1", "/", 280, 104, 50, 0},
        {named(bb, "find_b2"), "find_b2", "Home", 335, 104, 50, 0},
        {named(bb, "Find"), "Find", "Find", 40, 150, 80, 30},
        {named(bb, "Cancel"), "Cancel", "Cancel", 160, 150, 80, 30},
        {named(bb, "Help"), "Help", "Help", 280, 150, 80, 30},
    };
    std::vector<Widget> children = live_children(bb);
    // The dialog must have exactly these nine children, no more and no fewer.
    ASSERT_EQ(children.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(r.name);
        ASSERT_NE(r.w, nullptr);
        EXPECT_EQ(children[i], r.w) << "creation order";
        EXPECT_EQ(std::string(XtName(r.w)), r.name);
        if (!r.label.empty()) {
            EXPECT_EQ(label_text(r.w), r.label);
        }
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(r.w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        EXPECT_EQ(x, r.x);
        EXPECT_EQ(y, r.y);
        if (r.width) {
            EXPECT_EQ(width, r.width);
        }
        if (r.height) {
            EXPECT_EQ(height, r.height);
        }
    }
    XtDestroyWidget(dialog);
}

TEST(FindDialog, RootAndHomeButtonsSetOnlyTheStartField) {
    Widget dialog = open_find_dialog();
    find_fields f = fields_of(dialog);
    set_text(f.pattern, "keep*me");
    // find_b1 is "/" and find_b2 is "Home"; neither may touch the pattern typed before.
    press(dialog, "find_b1");
    EXPECT_EQ(text_value(f.start), "/");
    press(dialog, "find_b2");
    EXPECT_EQ(text_value(f.start), fixture_home());
    EXPECT_EQ(text_value(f.pattern), "keep*me");

    // HOME unset at start-up: Home empties the field.
    const char* saved = home_dir;
    // The global is restored straight after the press, before any check, so later cases still see
    // the fixture home.
    home_dir = nullptr;
    press(dialog, "find_b2");
    home_dir = saved;
    EXPECT_EQ(text_value(f.start), "");
    EXPECT_EQ(text_value(f.pattern), "keep*me");
    XtDestroyWidget(dialog);
}

TEST(FindDialog, CancelAndWindowManagerCloseDestroyTheDialogOnly) {
    // Cancel and a window manager close each remove their dialog, and neither starts a search: no
    // results window and no warning follow.
    Widget first = open_find_dialog();
    press(first, "Cancel");
    EXPECT_TRUE(popups("find_qshell").empty());
    Widget second = open_find_dialog();
    close_by_window_manager(second);
    EXPECT_TRUE(popups("find_qshell").empty());
    EXPECT_TRUE(popups("f_shell").empty());
    EXPECT_TRUE(warnings().empty());
}

TEST(FindDialog, HelpOpensTopic107AndLeavesTheDialogOpen) {
    Widget dialog = open_find_dialog();
    // Help must not close the dialog; one Find shell is still open afterwards.
    press(dialog, "Help");
    std::vector<Widget> helps = popups("help_shell");
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(text_value(named(helps[0], "*ghelp")), topic_text(107));
    EXPECT_EQ(popups("find_qshell").size(), 1u);
    close_command_windows();
    XtDestroyWidget(dialog);
}

TEST(FindSearch, FindAndEnterInEitherFieldListEveryMatchInFindsOrder) {
    search_tree tree;
    // find's own output is the reference; three lines means the three .txt files and not
    // other.dat.
    std::vector<std::string> expected = find_output(tree.dir.path(), "*.txt");
    ASSERT_EQ(expected.size(), 3u);
    // The main window shows the fixture home, so its title and icons can be compared after the
    // searches.
    show_dir(fixture_home());
    std::vector<std::string> icons_before = icon_names();

    // The same search is started in three ways; SCOPED_TRACE reports the trigger as its enum
    // number.
    enum trigger { find_button, enter_in_pattern, enter_in_start };
    for (trigger how : {find_button, enter_in_pattern, enter_in_start}) {
        SCOPED_TRACE(how);
        Widget dialog = open_find_dialog();
        find_fields f = fields_of(dialog);
        set_text(f.pattern, "*.txt");
        set_text(f.start, tree.dir.path());
        if (how == find_button) press(dialog, "Find");
        if (how == enter_in_pattern) press_return_in(f.pattern);
        if (how == enter_in_start) press_return_in(f.start);

        // Starting a search closes the dialog whichever way it was started.
        EXPECT_TRUE(popups("find_qshell").empty()) << "the dialog closes";
        std::vector<Widget> results = popups("f_shell");
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(shell_title(results[0]), "quorvel: Results of Find");
        Widget list = results_list(results[0]);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(XtIsManaged(list));
        EXPECT_TRUE(XtIsRealized(results[0]));
        EXPECT_EQ(list_items(list), expected);
        // Each results window is destroyed and the events pumped, so the next trigger again finds
        // exactly one results shell.
        XtDestroyWidget(results[0]);
        pump();
    }
    // The search leaves the main window as it was.
    EXPECT_EQ(main_title(), "quorvel: " + fixture_home());
    EXPECT_EQ(icon_names(), icons_before);
    EXPECT_TRUE(warnings().empty());
}

// An empty results window explains nothing: a search that found nothing says why.
TEST(FindSearch, NoMatchOrAFindThatFailedIsToldInsteadOfAnEmptyWindow) {
    search_tree tree;
    TempDir d;
    // d is opened to other users so the cases run under another user id can reach its
    // subdirectories. shut is readable by its owner only; partly is readable, with an unreadable
    // subdirectory inside.
    chmod(d.path().c_str(), 0755);
    mkdir((d / "shut").c_str(), 0700);
    write_file(d / "shut/hit", "x");
    mkdir((d / "partly").c_str(), 0755);
    write_file(d / "partly/hit", "x");
    mkdir((d / "partly/shut").c_str(), 0700);
    write_file(d / "partly/shut/hit", "x");
    struct row {
        std::string start, pattern;
        std::string told; // "" : a results window
        bool as_other_user;
    };
    // Only this prefix of the failure text is fixed; the rest is find's own error line, which is
    // checked loosely below.
    const std::string failed = "Operation failed!\nfind ended with status 1:\nfind: ";
    // Rows cover no match at all, a start that does not exist, a start another user cannot read,
    // and matches beside an unreadable directory.
    const row rows[] = {
        {tree.dir.path(), "nothing-is-called-this",
         std::string(nocando_message(6)) + "\nNothing below " + tree.dir.path() +
             " is named \"nothing-is-called-this\".",
         false},
        {d / "missing", "*", failed, false},
        {d / "shut", "hit", failed, true},
        // Matches beside a directory find could not read: the matches are shown.
        {d / "partly", "hit", "", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.start);
        Widget results = nullptr;
        {
            // User id 0 reads every directory: the refusal needs another user.
            QuietStderr quiet;
            // The user id is switched only when the effective id is 0, and it is switched back
            // before the block ends, so later rows and tests run as before. QuietStderr keeps
            // find's complaints off the test output.
            bool drop = r.as_other_user && geteuid() == 0;
            if (drop) {
                ASSERT_EQ(seteuid(65534), 0);
            }
            results = search(r.start, r.pattern);
            if (drop) {
                ASSERT_EQ(seteuid(0), 0);
            }
        }
        // Every warning shown by this row's search, taken before any check, so each row is judged
        // on its own warnings.
        std::vector<std::string> shown = warnings();
        if (r.told.empty()) {
            ASSERT_NE(results, nullptr);
            EXPECT_EQ(list_items(results_list(results)),
                      std::vector<std::string>{d / "partly/hit"});
            EXPECT_TRUE(shown.empty());
            XtDestroyWidget(results);
            continue;
        }
        EXPECT_EQ(results, nullptr) << "no empty results window";
        EXPECT_TRUE(popups("f_shell").empty());
        ASSERT_EQ(shown.size(), 1u);
        if (r.told == failed) {
            // find's own first line: the start directory and why it could not be searched.
            EXPECT_EQ(shown[0].rfind(failed, 0), 0u) << shown[0];
            // The start path must appear after the prefix, and no further line end may follow, so
            // exactly one line of find's message is shown.
            EXPECT_NE(shown[0].find(r.start, failed.size()), std::string::npos) << shown[0];
            EXPECT_EQ(shown[0].find('\n', failed.size()), std::string::npos) << "one line only";
        } else {
            EXPECT_EQ(shown[0], r.told);
        }
        // Warnings are closed so the next row counts from none.
        close_warnings();
    }
}

TEST(FindSearch, LongPathIsOneItemAndPatternsReachFindUnchanged) {
    TempDir d;
    std::string deep = d.path();
    // Three components of 100 characters each, plus the temporary directory and the file name,
    // push the path past 300 bytes.
    for (char c : {'a', 'b', 'c'}) {
        deep += "/" + std::string(100, c);
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    // The file name starts with "-" and holds brackets, so it can only be matched if the pattern
    // reaches find unchanged.
    std::string long_path = deep + "/-rf [x].txt";
    write_file(long_path, "x");
    ASSERT_GT(long_path.size(), 300u);
    struct row {
        std::string pattern;
        std::vector<std::string> items;
    };
    // "[x].txt" is a bracket expression matching the one name "x.txt", which does not exist, so it
    // finds nothing. The escaped form matches the brackets literally, and "*.txt" matches on the
    // suffix.
    const row rows[] = {
        {"*.txt", {long_path}},
        {"-rf \\[x\\].txt", {long_path}}, // a leading "-" and find's own quoting
        {"[x].txt", {}},                  // brackets are find's, not taken literally
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.pattern);
        Widget results = search(d.path(), r.pattern);
        // An empty row expects no window and warning 6, followed by the start directory and the
        // quoted pattern.
        if (r.items.empty()) {
            EXPECT_EQ(results, nullptr);
            EXPECT_EQ(warnings(), std::vector<std::string>{std::string(nocando_message(6)) +
                                                           "\nNothing below " + d.path() +
                                                           " is named \"" + r.pattern + "\"."});
            close_warnings();
            continue;
        }
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(list_items(results_list(results)), r.items);
        XtDestroyWidget(results);
    }
}

TEST(FindSearch, StartDirectoryThatLooksLikeAnOptionIsSearched) {
    TempDir d;
    ASSERT_EQ(mkdir((d / "-x").c_str(), 0755), 0);
    write_file(d / "-x/hit", "x");
    write_file(d / "hit", "x"); // would show if "-x" were dropped or taken as "."
    Widget results = nullptr;
    {
        // With d as the working directory, "-x" names d/-x. The single item "./-x/hit" shows that
        // find was given "./-x" and searched only below it.
        InDirectory in(d.path());
        results = search("-x", "hit");
    }
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(list_items(results_list(results)), std::vector<std::string>{"./-x/hit"});
}

// "Cannot be started" is the child that cannot execute find (exit status 127) as well as
// no child or pipe at all: both show warning 17 and no results window.
TEST(FindSearch, FindThatCannotBeStartedWarns17) {
    search_tree tree;
    TempDir empty;
    {
        // PATH points at an empty directory, so no find program can be found; ScopedEnv restores
        // PATH when the block ends.
        ScopedEnv path("PATH", empty.path());
        EXPECT_EQ(search(tree.dir.path(), "*"), nullptr);
    }
    EXPECT_TRUE(popups("find_qshell").empty()) << "the dialog is closed all the same";
    EXPECT_TRUE(popups("f_shell").empty());
    // Exactly one warning is shown, and it is message 17.
    EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(17)});
}

TEST(FindResults, MenuTreeLabelsAndList) {
    search_tree tree;
    Widget results = search(tree.dir.path(), "*.txt");
    ASSERT_NE(results, nullptr);
    Widget form = named(results, "f_form");
    ASSERT_NE(form, nullptr);
    Widget menubar = named(form, "menubar");
    ASSERT_NE(menubar, nullptr);
    Widget pulldown = named(menubar, "*file_pulldown");
    ASSERT_NE(pulldown, nullptr);
    std::vector<std::string> names, labels;
    // Children are read in creation order, so both the names and the labels must match in that
    // order.
    for (Widget w : live_children(pulldown)) {
        names.push_back(XtName(w));
        labels.push_back(label_text(w));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"file_run", "file_copy", "file_move", "file_delete",
                                               "file_info", "file_close"}));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Run...", "Copy", "Move", "Delete", "Info", "Close"}));
    Widget file = named(menubar, "File");
    Widget help = named(menubar, "Help");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(help, nullptr);
    Widget submenu = nullptr, help_widget = nullptr, help_submenu = nullptr;
    // File's submenu must be this pulldown. Help has no submenu and is the menubar's help widget,
    // so activating it runs its own callback.
    XtVaGetValues(file, XmNsubMenuId, &submenu, nullptr);
    XtVaGetValues(help, XmNsubMenuId, &help_submenu, nullptr);
    XtVaGetValues(menubar, XmNmenuHelpWidget, &help_widget, nullptr);
    EXPECT_EQ(submenu, pulldown);
    EXPECT_EQ(help_submenu, nullptr);
    EXPECT_EQ(help_widget, help);

    Widget list = results_list(results);
    unsigned char policy = 0;
    Dimension w = 0, h = 0;
    // Single selection means each command acts on at most one path.
    XtVaGetValues(list, XmNselectionPolicy, &policy, nullptr);
    EXPECT_EQ(policy, XmSINGLE_SELECT);
    // The size is taken from the list's parent, which sits in the form, rather than from the list
    // itself.
    XtVaGetValues(XtParent(list), XmNwidth, &w, XmNheight, &h, nullptr);
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 360);
    // The list sits below the menu bar.
    Position bar_y = 0, list_y = 0;
    Dimension bar_h = 0;
    XtVaGetValues(menubar, XmNy, &bar_y, XmNheight, &bar_h, nullptr);
    XtVaGetValues(XtParent(list), XmNy, &list_y, nullptr);
    // The top of the list's parent must be at or below the bottom of the menu bar.
    EXPECT_GE(list_y, bar_y + bar_h);
}

TEST(FindResults, HelpCloseAndWindowManagerClose) {
    search_tree tree;
    Widget results = search(tree.dir.path(), "*.txt");
    ASSERT_NE(results, nullptr);
    // The Help button in the results menubar opens topic 200 and leaves the results window open.
    XtCallCallbacks(named(results, "f_form.menubar.Help"), XmNactivateCallback, nullptr);
    pump();
    std::vector<Widget> helps = popups("help_shell");
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(text_value(named(helps[0], "*ghelp")), topic_text(200));
    EXPECT_EQ(popups("f_shell").size(), 1u);
    close_command_windows();

    // Closing from the menu and closing from the window manager both remove the results window;
    // the second search is only there to have another window to close.
    use_menu(results, "file_close");
    EXPECT_TRUE(popups("f_shell").empty());
    Widget again = search(tree.dir.path(), "*.txt");
    ASSERT_NE(again, nullptr);
    close_by_window_manager(again);
    EXPECT_TRUE(popups("f_shell").empty());
}

TEST(FindResults, CommandsWithNothingSelectedDoNothing) {
    search_tree tree;
    Widget results = search(tree.dir.path(), "*.txt");
    ASSERT_NE(results, nullptr);
    // popups() with no name counts every popup, so any window that a command opens is caught.
    size_t before = popups().size();
    for (const char* item : {"file_run", "file_copy", "file_move", "file_delete", "file_info"}) {
        use_menu(results, item);
        EXPECT_EQ(popups().size(), before) << item << " opened something";
    }
    EXPECT_TRUE(warnings().empty());
}

TEST(FindResults, CommandsActOnTheSelectedPath) {
    TempDir d;
    std::string script = d / "run me.sh";
    std::string marker = d / "ran";
    // The script touches "ran" beside itself. Its own path contains a blank, so both $0 and the
    // dirname result are quoted.
    write_file(script, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", 0755);
    std::string plain = d / "plain.txt";
    write_file(plain, "12345");
    show_dir(fixture_home());

    struct row {
        const char* item;
        std::string selected;
        std::function<void()> check;
        bool unprivileged = false; // as a user other than root, whom every test grants
    };
    // Each row names a menu item, the path to select and a check run after the item has been
    // chosen.
    const row rows[] = {
        {"file_copy", plain,
         [&] {
             std::vector<Widget> shells = popups("cm_shell");
             ASSERT_EQ(shells.size(), 1u);
             EXPECT_EQ(shell_title(shells[0]), "Copy");
             EXPECT_EQ(text_value(named(shells[0], "*source_tf")), plain);
         }},
        {"file_move", plain,
         [&] {
             std::vector<Widget> shells = popups("cm_shell");
             ASSERT_EQ(shells.size(), 1u);
             EXPECT_EQ(shell_title(shells[0]), "Move");
             EXPECT_EQ(text_value(named(shells[0], "*source_tf")), plain);
         }},
        {"file_info", plain,
         [&] {
             std::vector<Widget> shells = popups("info_popup");
             ASSERT_EQ(shells.size(), 1u);
             EXPECT_EQ(first_line(label_text(named(shells[0], "*name_w"))), plain);
         }},
        {"file_delete", plain,
         [&] {
             std::vector<Widget> questions = dialog_boxes("delete_dialog1");
             ASSERT_EQ(questions.size(), 1u);
             EXPECT_EQ(message_text(questions[0]), "Really delete " + plain + "?");
         }},
        {"file_run", script, [&] { EXPECT_TRUE(appears_within(marker, 30)) << "the script ran"; }},
        {"file_run", plain,
         [&] { EXPECT_EQ(warnings(), std::vector<std::string>{nocando_message(7)}); }, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.item) + " " + r.selected);
        // Every row starts from a fresh search of the whole of d, so selections and windows do not
        // carry over between rows.
        Widget results = search(d.path(), "*");
        ASSERT_NE(results, nullptr);
        select_result(results, r.selected);
        uid_t saved = your_uid;
        // your_uid is changed only around the menu call and is restored before the check.
        if (r.unprivileged) your_uid = 65534;
        use_menu(results, r.item);
        your_uid = saved;
        r.check();
        close_command_windows();
        XtDestroyWidget(results);
        pump();
    }
}

TEST(FindResults, DeleteConfirmedRemovesTheItemButTheListKeepsIt) {
    TempDir d;
    write_file(d / "doomed", "x");
    Widget results = search(d.path(), "doomed");
    ASSERT_NE(results, nullptr);
    select_result(results, d / "doomed");
    use_menu(results, "file_delete");
    std::vector<Widget> questions = dialog_boxes("delete_dialog1");
    ASSERT_EQ(questions.size(), 1u);
    // The OK callback of the question performs the delete. The list is not searched again, so the
    // deleted path stays listed.
    XtCallCallbacks(questions[0], XmNokCallback, nullptr);
    pump();
    EXPECT_FALSE(path_exists(d / "doomed"));
    EXPECT_EQ(list_items(results_list(results)), std::vector<std::string>{d / "doomed"});
    close_command_windows();
}

TEST(FindResults, TwoWindowsAndTwoDialogsActOnTheirOwnWidgets) {
    search_tree one, two;
    // Two dialogs: the buttons and Find of each use that dialog's fields.
    Widget d1 = open_find_dialog();
    Widget d2 = open_find_dialog();
    find_fields f1 = fields_of(d1), f2 = fields_of(d2);
    set_text(f1.start, one.dir.path());
    set_text(f2.start, two.dir.path());
    set_text(f1.pattern, "top.txt");
    set_text(f2.pattern, "last.txt");
    // The "/" button of the second dialog must change only its own start field.
    press(d2, "find_b1");
    EXPECT_EQ(text_value(f2.start), "/");
    EXPECT_EQ(text_value(f1.start), one.dir.path());
    // The second start field is filled again, because the "/" press above replaced it.
    set_text(f2.start, two.dir.path());
    // Find in the first dialog closes only that dialog and searches with its fields; the second
    // dialog stays open.
    press(d1, "Find");
    ASSERT_EQ(popups("f_shell").size(), 1u);
    Widget r1 = popups("f_shell").back();
    EXPECT_EQ(list_items(results_list(r1)), std::vector<std::string>{one.dir / "top.txt"});
    ASSERT_EQ(popups("find_qshell").size(), 1u);
    EXPECT_EQ(popups("find_qshell")[0], d2);
    // Enter in the second dialog's pattern field searches with that dialog's fields and opens a
    // second results window.
    press_return_in(f2.pattern);
    ASSERT_EQ(popups("f_shell").size(), 2u);
    Widget r2 = popups("f_shell").back();
    EXPECT_EQ(list_items(results_list(r2)),
              std::vector<std::string>{two.dir / "sub/deeper/last.txt"});

    // Two results windows: each menu uses its own list's selection.
    select_result(r1, one.dir / "top.txt");
    select_result(r2, two.dir / "sub/deeper/last.txt");
    // Both lists have a selection; the copy offered from r2 must take its source from r2's list.
    use_menu(r2, "file_copy");
    ASSERT_EQ(popups("cm_shell").size(), 1u);
    EXPECT_EQ(text_value(named(popups("cm_shell")[0], "*source_tf")),
              two.dir / "sub/deeper/last.txt");
    close_command_windows();
    // Once r1 is closed, r2's menu still works on r2's own selection.
    use_menu(r1, "file_close");
    EXPECT_EQ(popups("f_shell"), std::vector<Widget>{r2});
    use_menu(r2, "file_copy");
    ASSERT_EQ(popups("cm_shell").size(), 1u);
    EXPECT_EQ(text_value(named(popups("cm_shell")[0], "*source_tf")),
              two.dir / "sub/deeper/last.txt");
    close_command_windows();
}

// ===================================================================== Awkward names

namespace {

std::string without_line_ends(std::string text) {
    // std::erase removes every line end, so a label that wraps a long path into lines compares
    // equal to the unwrapped text.
    std::erase(text, '\n');
    return text;
}

// The names of the awkward fixture that a line-based reader or a text conversion would
// get wrong: a line end, a tab, an escape sequence, C1 control bytes, Latin-1 bytes.
const std::string awkward_names[] = {"new\nline", "tab\there", "esc-\x1b[1mbold", "c1-\x85\x9b\x80",
                                     "latin1-\xe9\xff"};

// The paths find itself prints, NUL-ended, in its order.
std::vector<std::string> find_paths(const std::string& start, const std::string& pattern) {
    std::vector<std::string> paths;
    // -print0 with NUL as the record separator keeps a name that contains a line end as one
    // record.
    run_and_read_records({"find", start, "-name", pattern, "-print0"}, '\0',
                         [&paths](const std::string& p) { paths.push_back(p); });
    return paths;
}

} // namespace

TEST(FindResults, AwkwardNamesAreOneItemEachAndEveryCommandActsOnExactlyThatFile) {
    TempDir d;
    const std::string tree = d / "tree";
    // The checks below expect each awkward file to hold "x\n" (two bytes) and the tree to hold a
    // fifo named fifo.
    make_awkward_tree(tree);
    // What a name cut at its line end would name, beside it and in the working directory.
    write_file(tree + "/new", "decoy");
    write_file(tree + "/line", "decoy");
    // With the tree as the working directory, a cut-off name such as "new" would also resolve to a
    // decoy here.
    InDirectory in_tree(tree);
    TempDir copies, moved;

    Widget results = search(tree, "*");
    ASSERT_NE(results, nullptr);
    std::vector<std::string> printed = find_paths(tree, "*");
    std::vector<std::string> shown;
    for (const std::string& p : printed)
        shown.push_back(visible_path(p));
    EXPECT_EQ(list_items(results_list(results)), shown) << "one item per match, in find's order";
    for (const std::string& item : shown)
        EXPECT_EQ(item.find_first_of("\n\t\x1b"), std::string::npos) << item;

    // The snapshot is keyed by name, so erasing one awkward name gives the tree expected after
    // that file is removed.
    std::map<std::string, std::string> expected = tree_snapshot(tree);
    for (size_t i = 0; i < std::size(awkward_names); ++i) {
        const std::string& name = awkward_names[i];
        const std::string path = tree + "/" + name;
        SCOPED_TRACE(visible_path(name));
        select_result(results, visible_path(path));

        use_menu(results, "file_info");
        ASSERT_EQ(popups("info_popup").size(), 1u);
        // The window breaks a long path into lines: all of it is there, in order, marked.
        EXPECT_EQ(without_line_ends(label_text(named(popups("info_popup")[0], "*name_w"))),
                  without_line_ends(visible_path(path) + "\nSize: 2 bytes"));
        close_command_windows();

        // Copy with the source field left as it was filled in: that very file.
        use_menu(results, "file_copy");
        Widget cm = popups("cm_shell").empty() ? nullptr : popups("cm_shell")[0];
        ASSERT_NE(cm, nullptr);
        EXPECT_EQ(text_value(named(cm, "*source_tf")), visible_path(path));
        // Only the destination is filled in; the source stays as the command entered it.
        set_text(named(cm, "*dest_tf"), copies.path());
        XtCallCallbacks(named(cm, "*cm_ok"), XmNactivateCallback, nullptr);
        pump();
        // The copy must carry the raw name and the content "x\n", and the tree must be unchanged.
        EXPECT_EQ(read_file(copies / name), "x\n");
        EXPECT_EQ(tree_snapshot(tree), expected) << "a copy changes nothing in the tree";

        // Even indexes (0, 2, 4) are deleted and odd ones (1, 3) are moved, so both paths that
        // remove a file are tried on awkward names.
        if (i % 2 == 0) {
            use_menu(results, "file_delete");
            std::vector<Widget> questions = dialog_boxes("delete_dialog1");
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(message_text(questions[0]), "Really delete " + visible_path(path) + "?");
            XtCallCallbacks(questions[0], XmNokCallback, nullptr);
            pump();
        } else {
            use_menu(results, "file_move");
            Widget mv = popups("cm_shell").empty() ? nullptr : popups("cm_shell")[0];
            ASSERT_NE(mv, nullptr);
            set_text(named(mv, "*dest_tf"), moved.path());
            XtCallCallbacks(named(mv, "*cm_ok"), XmNactivateCallback, nullptr);
            pump();
            EXPECT_EQ(read_file(moved / name), "x\n");
        }
        // After removing that one name from the expected tree, the real tree must match it
        // exactly.
        expected.erase(name);
        EXPECT_EQ(tree_snapshot(tree), expected) << "only that file is gone";
        EXPECT_TRUE(warnings().empty());
        close_command_windows();
    }

    // Copy of the fifo: recreated at once, never read (which would block for ever).
    alarm(20);
    select_result(results, tree + "/fifo");
    use_menu(results, "file_copy");
    ASSERT_EQ(popups("cm_shell").size(), 1u);
    set_text(named(popups("cm_shell")[0], "*dest_tf"), copies.path());
    XtCallCallbacks(named(popups("cm_shell")[0], "*cm_ok"), XmNactivateCallback, nullptr);
    pump();
    alarm(0);
    struct stat fifo_st {};
    // lstat confirms that the copy is itself a fifo and not a regular file filled from it.
    ASSERT_EQ(lstat((copies / "fifo").c_str(), &fifo_st), 0);
    EXPECT_TRUE(S_ISFIFO(fifo_st.st_mode));
    EXPECT_EQ(tree_snapshot(tree), expected);

    // Run starts the program of that name, not one named by a piece of it.
    const std::string program = d / "run\nme";
    write_file(program, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n", 0755);
    write_file(d / "run", "#!/bin/sh\ntouch \"$(dirname \"$0\")/wrong\"\n", 0755);
    Widget runs = search(d.path(), "run*");
    ASSERT_NE(runs, nullptr);
    select_result(runs, visible_path(program));
    use_menu(runs, "file_run");
    EXPECT_TRUE(appears_within(d / "ran", 30));
    EXPECT_FALSE(path_exists(d / "wrong"));
}

TEST(FindResults, TheListOffersTheRealPathOfItsItemForADrop) {
    TempDir d;
    make_awkward_tree(d.path());
    Widget results = search(d.path(), "new*");
    ASSERT_NE(results, nullptr);
    Widget list = results_list(results);
    Display* dpy = XtDisplay(list);
    auto atom = [dpy](const char* n) { return XInternAtom(dpy, n, False); };

    // Asking the drop selection for its export targets returns the list of targets the list
    // offers. The first must be dragged_path_target, and COMPOUND_TEXT must be among them.
    XmConvertCallbackStruct targets{};
    targets.reason = XmCR_OK;
    targets.selection = atom("_MOTIF_DROP");
    targets.target = atom("_MOTIF_EXPORT_TARGETS");
    XtCallCallbacks(list, XmNconvertCallback, &targets);
    ASSERT_EQ(targets.status, XmCONVERT_DONE);
    const Atom* offered = static_cast<const Atom*>(targets.value);
    std::vector<Atom> got(offered, offered + targets.length);
    // The callback's value is freed with XtFree once its contents have been copied out.
    XtFree(static_cast<char*>(targets.value));
    EXPECT_EQ(got.front(), atom(dragged_path_target));
    EXPECT_NE(std::find(got.begin(), got.end(), atom("COMPOUND_TEXT")), got.end());

    // Asked outside a drag, the list gives the selected item's path, byte for byte.
    select_result(results, visible_path(d / "new\nline"));
    // PRIMARY with dragged_path_target must return the selected path's raw bytes, line end
    // included. The length is used because the value need not end in a NUL.
    XmConvertCallbackStruct path{};
    path.reason = XmCR_OK;
    path.selection = atom("PRIMARY");
    path.target = atom(dragged_path_target);
    XtCallCallbacks(list, XmNconvertCallback, &path);
    ASSERT_EQ(path.status, XmCONVERT_DONE);
    EXPECT_EQ(std::string(static_cast<const char*>(path.value), path.length), d / "new\nline");
    XtFree(static_cast<char*>(path.value));
}

// find prints the matches of a relative start relative to the directory it ran in, the
// program's working directory; the directory shown is another. Every command and the drop
// must act on the item find found, not on a name joined to the directory shown.
TEST(FindResults, MatchesOfARelativeStartAreTheItemsFindFound) {
    TempDir d;
    mkdir((d / "src").c_str(), 0755);
    mkdir((d / "work").c_str(), 0755);
    mkdir((d / "shown").c_str(), 0755);
    mkdir((d / "shown/into").c_str(), 0755);
    write_file(d / "src/found.txt", "what find found");
    // The working directory is work, so "../src" resolves to d/src, while the main window shows
    // d/shown.
    InDirectory in(d / "work");
    show_dir(d / "shown");
    Widget results = search("../src", "*.txt");
    ASSERT_NE(results, nullptr);
    // The item stays relative, exactly as find printed it.
    EXPECT_EQ(list_items(results_list(results)), std::vector<std::string>{"../src/found.txt"})
        << "the list shows what find printed";
    select_result(results, "../src/found.txt");

    // Dragged onto the icon area: the list hands over the item's path, the drop copies it.
    Widget list = results_list(results);
    XmConvertCallbackStruct path{};
    path.reason = XmCR_OK;
    path.selection = XInternAtom(XtDisplay(list), "PRIMARY", False);
    path.target = XInternAtom(XtDisplay(list), dragged_path_target, False);
    XtCallCallbacks(list, XmNconvertCallback, &path);
    ASSERT_EQ(path.status, XmCONVERT_DONE);
    std::string dragged(static_cast<const char*>(path.value), path.length);
    XtFree(static_cast<char*>(path.value));
    // Delivering the dragged path as a drop copies the file into the shown directory, shown by its
    // icon appearing within the limit.
    deliver_drop(dragged, dragged_path_target);
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(pump_until([] { return has_icon("found.txt"); }, 30));
    EXPECT_EQ(read_file(d / "shown/found.txt"), "what find found");

    // Copy from the results menu, into a directory given relative to the one shown.
    use_menu(results, "file_copy");
    std::vector<Widget> shells = popups("cm_shell");
    ASSERT_EQ(shells.size(), 1u);
    // "into" is a relative destination, and the copy is expected to land in d/shown/into.
    XmTextFieldSetString(named(shells[0], "cm_form.dest_tf"), const_cast<char*>("into"));
    XtCallCallbacks(named(shells[0], "cm_form.cm_ok"), XmNactivateCallback, nullptr);
    pump();
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(read_file(d / "shown/into/found.txt"), "what find found");

    // Info describes it too, rather than warning that it does not exist.
    use_menu(results, "file_info");
    // Info on the relative item shows a window and no warning.
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(popups("info_popup").size(), 1u);
    close_command_windows();
}
