// The rules of the Share menu that need no display: the NFS dialog's decision and its init
// script, the cleaning of the add-share fields, refusals, and removal from the share array.
#include <gtest/gtest.h> // first: the toolkit's headers define macros that break it

#include "sharing/nfs.h"
#include "smbmodel/smbconfig.h"
#include "smbmodel/smbshares.h"

#include "support/childproc.h"
#include "support/initscript.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <optional>
#include <unistd.h>

// Per the rows, nfs_script_argument gives null when found and chosen agree, "stop" when only found
// is set, and "start" when only chosen is set.
TEST(NfsDialog, RunsTheScriptOnlyForAChangeAndWithTheRightWord) {
    struct row {
        bool found, chosen;
        const char* argument;
    };
    const row rows[] = {{false, false, nullptr},
                        {true, true, nullptr},
                        {true, false, "stop"},
                        {false, true, "start"}};
    for (const row& r : rows) {
        const char* got = nfs_script_argument(r.found, r.chosen);
        if (!r.argument)
            EXPECT_EQ(got, nullptr) << r.found << " " << r.chosen;
        else
            EXPECT_STREQ(got, r.argument) << r.found << " " << r.chosen;
    }
}

namespace {

// Runs the script as the program does, watched from the timers of an event loop of its own
// (no display needed), and gives whether it succeeded.
bool run_watched(const std::string& script, const std::string& argument) {
    // The toolkit must be initialized before an application context can be made; this context has
    // no display.
    XtToolkitInitialize();
    XtAppContext loop = XtCreateApplicationContext();
    // Stays empty until the callback stores the outcome, and that ends the wait below.
    std::optional<bool> result;
    run_init_script_watched(
        loop, script, argument, init_script_overdue_ms, [&result](bool ok) { result = ok; },
        nullptr);
    // Only timer events are handled, so the script is watched solely through the timers the run
    // sets.
    while (!result)
        XtAppProcessEvent(loop, XtIMTimer);
    // Each call makes and destroys its own context, so no timer outlives the run.
    XtDestroyApplicationContext(loop);
    return *result;
}

} // namespace

// The script path has a blank and the argument has shell syntax, so both must reach the script
// whole, with no shell between.
TEST(InitScript, RunsDirectlyWithOneArgumentAndNoInput) {
    TempDir dir;
    std::string script = dir / "svc with blank";
    std::string log = dir / "log";
    // Records its argv and what its standard input is; reading stdin must not block.
    write_file(script,
               "#!/bin/sh\nprintf '%s|%s|%s|' \"$0\" \"$#\" \"$1\" >> '" + log +
                   "'\nreadlink /proc/self/fd/0 >> '" + log + "'\n",
               0755);
    StderrCapture err;
    // Run through a shell, "; touch pwned" would create a file; the check below expects none.
    EXPECT_TRUE(run_watched(script, "stop; touch pwned"));
    EXPECT_EQ(err.text(), "");
    // One line in the log: $0 is the full path, $# is 1, $1 is the unsplit argument, and standard
    // input is /dev/null.
    EXPECT_EQ(read_file(log), script + "|1|stop; touch pwned|/dev/null\n");
    EXPECT_FALSE(path_exists("pwned"));
}

// Three kinds of failure, each with its exact message: a nonzero exit, a kill by a signal, and a
// file that cannot be started, where the child's own message comes before status 127.
TEST(InitScript, FailuresAreReportedOnStandardError) {
    TempDir dir;
    std::string exits3 = dir / "exits3";
    write_file(exits3, "#!/bin/sh\nexit 3\n", 0755);
    std::string killed = dir / "killed";
    write_file(killed, "#!/bin/sh\nkill -9 $$\n", 0755);
    std::string missing = dir / "missing";
    struct row {
        std::string script, expected;
    };
    const row rows[] = {
        {exits3, "quorvel: " + exits3 + " start failed: ended with status 3\n"},
        {killed, "quorvel: " + killed + " start failed: was killed by signal 9 (SIGKILL)\n"},
        // The child says it cannot start the program, then the status is told.
        {missing, "quorvel: cannot start " + missing + "\nquorvel: " + missing +
                      " start failed: ended with status 127\n"},
    };
    for (const row& r : rows) {
        StderrCapture err;
        EXPECT_FALSE(run_watched(r.script, "start"));
        EXPECT_EQ(err.text(), r.expected);
    }
    // Zero here means every child of the failed runs was waited for.
    EXPECT_EQ(zombie_children(), 0);
}
// Per the rows: outer blanks and tabs go, inner runs stay, and each line end becomes a blank
// before trimming, so "line\nbreak" gives "line break" and "\n\n" gives two blanks, trimmed to "".
TEST(AddShare, FieldTextsAreTrimmedAndKeepNoLineEnd) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"docs", "docs"},
        {"  docs \t", "docs"},
        {" \t ", ""},
        {"two  words", "two  words"},
        {"line\nbreak", "line break"},
        {"trailing\n", "trailing"},
        {"\n\n", ""},
        {"C:\\", "C:\\"},
    };
    for (const auto& [typed, stored] : rows)
        EXPECT_EQ(share_field_text(typed), stored) << typed;
}

namespace {

// Builds a record with only a name and a path; every other field keeps its default.
smb_share_params share_named(const std::string& name, const std::string& path = "") {
    smb_share_params s;
    s.name = name;
    s.path = path;
    return s;
}

// smb_n_shares is set to the array's size each time, because the code under test reads that count.
void use_shares(const std::vector<std::string>& names) {
    smb_reset_model();
    for (const std::string& n : names)
        smb_all_shares.push_back(share_named(n, "/srv/" + n));
    smb_n_shares = static_cast<int>(smb_all_shares.size());
}

std::vector<std::string> names_now() {
    std::vector<std::string> out;
    for (const smb_share_params& s : smb_all_shares)
        out.push_back(s.name);
    return out;
}

} // namespace

// The path is trimmed and normalized: " /srv//data/./x/../ \n" loses its blanks, the doubled
// slash, "." and "x/..", giving "/srv/data". An empty create mode stays empty.
TEST(AddShare, TheRecordHoldsTheCleanedFieldsAndAgreeingWriteFlags) {
    new_share_fields f;
    f.path = " /srv//data/./x/../ \n";
    f.name = " Data\n";
    f.comment = "two\nlines ";
    f.printer = " lp0 ";
    f.valid_users = "\talice ";
    f.write_list = "@staff\n";
    f.browseable = true;
    f.bpublic = true;
    f.printable = true;
    smb_share_params s = new_share(f);
    EXPECT_EQ(s.name, "Data");
    EXPECT_EQ(s.path, "/srv/data");
    EXPECT_EQ(s.comment, "two lines");
    EXPECT_EQ(s.printer, "lp0");
    EXPECT_EQ(s.valid_users, "alice");
    EXPECT_EQ(s.write_list, "@staff");
    EXPECT_EQ(s.create_mode, "");
    EXPECT_EQ(s.browseable, 1);
    EXPECT_EQ(s.bpublic, 1);
    EXPECT_EQ(s.printable, 1);

    // Samba keeps one setting for both lines: only Writable without Read only writes.
    struct row {
        bool read_only, writable;
        int out_writable, out_read_only;
    };
    // Only Writable without Read only writes; in every row read_only comes out as the opposite of
    // writable.
    for (const row& r : {row{false, false, 0, 1}, row{true, false, 0, 1}, row{false, true, 1, 0},
                         row{true, true, 0, 1}}) {
        new_share_fields g;
        g.read_only = r.read_only;
        g.writable = r.writable;
        smb_share_params t = new_share(g);
        EXPECT_EQ(t.writable, r.out_writable) << r.read_only << r.writable;
        EXPECT_EQ(t.read_only, r.out_read_only) << r.read_only << r.writable;
    }
}

TEST(AddShare, PathsAreMadeAbsoluteAndAnEmptyOneStaysEmpty) {
    TempDir dir;
    // Relative paths resolve against the current directory, which is set to the temporary one
    // here.
    InDirectory in(dir.path());
    // An empty or blank path stays empty rather than becoming the current directory; "../" climbs
    // to the parent.
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"  ", ""},
        {"docs", dir.path() + "/docs"},
        {"./docs/", dir.path() + "/docs"},
        {"../", dir.path().substr(0, dir.path().rfind('/'))},
        {"/", "/"},
        {"//srv///x", "/srv/x"},
        {"/srv/a b", "/srv/a b"},
    };
    for (const auto& [typed, stored] : rows) {
        new_share_fields f;
        f.path = typed;
        EXPECT_EQ(new_share(f).path, stored) << typed;
    }
}

// Per the rows: empty names, brackets, the names global, printers, homes and tmp, and duplicates
// are refused, compared ignoring case and blanks ("HO MES", "Me Dia"); near names pass. The
// message quotes the existing share's own spelling.
TEST(AddShare, RefusesWhatSambaWouldMergeOrMisread) {
    use_shares({"Projects", "media"});
    const std::pair<std::string, std::string> rows[] = {
        {"", "the share name is empty"},
        {"a[b", "a share name cannot hold \"[\" or \"]\""},
        {"ab]", "a share name cannot hold \"[\" or \"]\""},
        {"global", "\"global\" names a section of its own"},
        {"Printers", "\"Printers\" names a section of its own"},
        {"HO MES", "\"HO MES\" names a section of its own"},
        {"tmp", "\"tmp\" names a section of its own"},
        {"projects", "a share named \"Projects\" exists"},
        {"Me Dia", "a share named \"media\" exists"},
        {"temp", ""},
        {"globals", ""},
        {"Project", ""},
        {"a;b=c", ""},
    };
    for (const auto& [name, reason] : rows) {
        new_share_fields f;
        f.name = name;
        EXPECT_EQ(share_refusal(f, new_share(f)), reason) << name;
    }
    // Emptied so that later tests do not find these shares.
    smb_reset_model();
}

// A name in a refusal is shown as the windows show names: a control byte in it cannot
// clear a terminal or pass for another name.
TEST(ShareRefusal, NamesInItShowAsTheWindowsShowThem) {
    // The names differ only in case, so they match; the escape byte in the stored name shows as
    // \x1b.
    use_shares({"odd\x1bname"});
    new_share_fields f;
    f.name = "ODD\x1bNAME";
    EXPECT_EQ(share_refusal(f, new_share(f)), "a share named \"odd\\x1bname\" exists");
    // A share that is not in the array gives a refusal naming it escaped, and sets gone to true.
    listed_share missing;
    missing.share = share_named("gone\x9b", "/srv/gone");
    bool gone = false;
    EXPECT_EQ(remove_listed_share(missing, gone),
              "share not removed: there is no share \"gone\\x9b\"");
    EXPECT_TRUE(gone);
    smb_reset_model();
}

// Removal puts the last share into the removed one's slot, so removing "one" leaves "three",
// "two".
TEST(RemoveShare, TheLastShareTakesTheRemovedOnesPlace) {
    struct row {
        std::string removed;
        std::vector<std::string> left;
    };
    const row rows[] = {
        {"two", {"one", "three"}},
        {"one", {"three", "two"}},
        {"three", {"one", "two"}},
    };
    for (const row& r : rows) {
        use_shares({"one", "two", "three"});
        int index = find_share(share_named(r.removed, "/srv/" + r.removed));
        ASSERT_GE(index, 0) << r.removed;
        remove_share_at(static_cast<size_t>(index));
        EXPECT_EQ(names_now(), r.left) << r.removed;
        EXPECT_EQ(smb_n_shares, 2);
    }
    use_shares({"only"});
    remove_share_at(0);
    EXPECT_TRUE(smb_all_shares.empty());
    EXPECT_EQ(smb_n_shares, 0);
    // An index past the end changes nothing.
    remove_share_at(0); // nothing there: nothing happens
    EXPECT_EQ(smb_n_shares, 0);
}

// find_share compares every field: the index follows the share after another is removed, and a
// changed comment no longer matches.
TEST(RemoveShare, AShareIsFoundByEveryFieldNotByItsPlace) {
    use_shares({"one", "two"});
    smb_share_params two = smb_all_shares[1];
    EXPECT_EQ(find_share(two), 1);
    remove_share_at(0); // "two" moves to index 0
    EXPECT_EQ(find_share(two), 0);
    smb_share_params changed = two;
    changed.comment = "other";
    EXPECT_EQ(find_share(changed), -1);
    EXPECT_EQ(find_share(share_named("one", "/srv/one")), -1);
    smb_reset_model();
}
