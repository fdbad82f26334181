// A redraw of the directory shown keeps the icons that are still as they were and makes
// only the difference, and ends exactly as a fresh process drawing the new listing: the
// same children in the same order, with the same names, labels, pictures and geometry.
#include "tests/gui/harness.h" // first: see there

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "smbmodel/smbconfig.h"
#include "support/childproc.h"
#include "tests/gui/icon_tree.h"
#include "tests/support/test_support.h"

#include <Xm/Container.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> fresh_tree(const std::string& dir, const std::string& shared) {
    std::vector<std::string> argv{QUORVEL_ICON_TREE_DUMP, dir};
    if (!shared.empty()) argv.push_back(shared);
    std::vector<std::string> lines;
    int status = run_and_read_lines(argv, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(exited_with(status, 0)) << "the fresh process failed";
    return lines;
}

void share(const std::string& path) {
    smb_share_params s;
    s.name = "dumped";
    s.path = path;
    smb_all_shares.push_back(s);
    smb_n_shares = static_cast<int>(smb_all_shares.size());
}

std::string numbered(const char* pattern, int i) {
    char name[64];
    snprintf(name, sizeof name, pattern, i);
    return name;
}

struct reload_case {
    const char* what = "";
    std::vector<std::string> dirs, files; // at first
    std::vector<std::string> new_dirs, new_files, removed, made_links;
    std::string newly_shared; // a directory of the listing, shared before the redraw
};

std::vector<reload_case> cases() {
    reload_case small;
    small.what = "a few entries";
    small.dirs = {"d10", "d20", "d30", "dgone"};
    small.files = {"f10", "f20", "f30", "gone", "tolink"};
    small.new_dirs = {"D05", "d25", "d99"};  // start, middle, end of the directories
    small.new_files = {"F05", "f25", "f99"}; // and of the other entries
    small.removed = {"dgone", "gone"};
    small.made_links = {"tolink"};
    small.newly_shared = "d20";

    reload_case many;
    many.what = "many short names and a long one";
    for (int i = 0; i < 150; ++i)
        many.files.push_back(numbered("file-%03d", i));
    many.files.push_back("file-075" + std::string(200, 'x'));
    many.dirs = {"sub"};
    many.new_files = {"A-first", "file-050b", "zz-last"};
    many.removed = {"file-010", "file-100", "file-075" + std::string(200, 'x')};
    many.made_links = {"file-020"};
    many.newly_shared = "sub";
    return {small, many};
}

} // namespace

TEST(Reload, KeepsWhatStaysAndEndsAsAFreshDrawing) {
    XtPopup(top_level, XtGrabNone);
    pump();
    for (const reload_case& c : cases()) {
        SCOPED_TRACE(c.what);
        TempDir d;
        for (const std::string& n : c.dirs)
            mkdir((d / n).c_str(), 0755);
        for (const std::string& n : c.files)
            write_file(d / n, "");
        show_dir(d.path());
        std::map<std::string, Widget> before;
        // Each icon destroyed, and whether an icon of the new entries stood already then.
        static std::vector<std::string> destroyed, new_names;
        static bool destroyed_after_new = false;
        destroyed.clear();
        destroyed_after_new = false;
        new_names = c.new_dirs;
        new_names.insert(new_names.end(), c.new_files.begin(), c.new_files.end());
        for (const std::string& n : icon_names()) {
            before[n] = icon_named(n);
            auto note = [](Widget w, XtPointer, XtPointer) {
                destroyed.push_back(XtName(w));
                for (const std::string& fresh : new_names)
                    destroyed_after_new = destroyed_after_new || icon_named(fresh);
            };
            XtAddCallback(before[n], XmNdestroyCallback, note, nullptr);
        }
        select_icon("..");

        for (const std::string& n : c.removed)
            ASSERT_EQ(run_and_wait({"rm", "-r", "-f", "--", d / n}), 0);
        for (const std::string& n : c.new_dirs)
            mkdir((d / n).c_str(), 0755);
        for (const std::string& n : c.new_files)
            write_file(d / n, "");
        for (const std::string& n : c.made_links) {
            unlink((d / n).c_str());
            ASSERT_EQ(symlink("d-nowhere", (d / n).c_str()), 0);
        }
        share(d / c.newly_shared);

        // Enter in the path field over the directory shown.
        XmTextFieldSetString(fm_textfield, const_cast<char*>(d.path().c_str()));
        press_return_in(fm_textfield);
        ASSERT_EQ(current_wd, d.path());

        EXPECT_EQ(icon_tree(), fresh_tree(d.path(), d / c.newly_shared));

        // Kept: every icon whose entry is there as it was; made anew: the changed ones.
        std::vector<std::string> changed = c.made_links;
        changed.push_back(c.newly_shared);
        std::vector<std::string> should_go = c.removed;
        should_go.insert(should_go.end(), changed.begin(), changed.end());
        std::sort(should_go.begin(), should_go.end());
        std::sort(destroyed.begin(), destroyed.end());
        EXPECT_EQ(destroyed, should_go) << "destroyed, where only the vanished and the changed go";
        EXPECT_FALSE(destroyed_after_new) << "an old icon went after a new one was made";
        for (const auto& [name, widget] : before)
            if (!std::binary_search(should_go.begin(), should_go.end(), name)) {
                EXPECT_EQ(icon_named(name), widget) << name << " not kept";
            }
        // As after any drawing: nothing selected; the focus stays in the path field.
        int selected = -1;
        XtVaGetValues(fm_container, XmNselectedObjectCount, &selected, nullptr);
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(XmGetFocusWidget(top_level), fm_textfield);

        // A reload with the focus in the icon area (a command's) puts it on the first icon.
        refresh_with_focus_on("..");
        EXPECT_EQ(XmGetFocusWidget(top_level), icon_named("."));
        EXPECT_EQ(icon_tree(), fresh_tree(d.path(), d / c.newly_shared));
        smb_all_shares.pop_back();
        smb_n_shares = static_cast<int>(smb_all_shares.size());
    }
}
