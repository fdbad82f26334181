// The configuration reader: how each kind of line changes the share model, the file
// itself (missing, empty, a directory, a fifo, huge), and the shared-directory query.
#include <gtest/gtest.h>

#include "smbmodel/smbconfig.h"
#include "smbmodel/smbquery.h"

#include "tests/support/smb_model.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

// One scenario for the reader: a label shown on failure, the configuration text to parse, and only
// the fields expected to differ from the reset model, as dotted keys such as "s0.comment" or
// "g.workgroup", with flags written as "0" or "1".
struct reader_case {
    const char* what;
    std::string text;
    // An empty list means the text must leave the model exactly as a reset leaves it.
    smb_model_dump changes; // from the initial model
};

// Resets before every parse so no shares or globals leak from one case into the next. The whole
// dump is compared, so any field changed beyond those listed also fails the case.
void expect_reads(const reader_case& c) {
    // All cases of a test run in one loop, so the label is what tells a failure apart.
    SCOPED_TRACE(c.what);
    smb_reset_model();
    smb_parse_config(c.text);
    EXPECT_EQ(dump_smb_model(), smb_model_with(c.changes));
}

} // namespace

TEST(SmbReader, LinesAndContinuations) {
    const reader_case cases[] = {
        {"nothing at all", "", {}},
        {"a global setting", "[global]\nworkgroup = WG\n", {{"g.workgroup", "WG"}}},
        {"the last line without a line end",
         "[s]\nread only = no",
         {{"s0.name", "s"}, {"s0.read_only", "0"}, {"s0.writable", "1"}}},
        {"carriage returns, before the line end and inside",
         "[s]\r\ncomment = a\rb\r\n",
         {{"s0.name", "s"}, {"s0.comment", "ab"}}},
        {"a backslash joins the next line, blanks after it too",
         "[s]\ncomment = one \\\n two\\  \t\n three\n",
         {{"s0.name", "s"}, {"s0.comment", "one two three"}}},
        {"a joined line may be empty",
         "[s]\ncomment = c \\\n\nbrowseable = no\n",
         {{"s0.name", "s"}, {"s0.comment", "c"}, {"s0.browseable", "0"}}},
        {"a comment never goes on",
         "[s]\n# comment = x \\\nbrowseable = no\n; y \\\nprintable = yes\n",
         {{"s0.name", "s"}, {"s0.browseable", "0"}, {"s0.printable", "1"}}},
        {"a header goes on too, and swallows the line",
         "[s]\\\ncomment = lost\n",
         {{"s0.name", "s"}}},
        {"a backslash at the very end stays",
         "[s]\ncomment = c \\",
         {{"s0.name", "s"}, {"s0.comment", "c \\"}}},
        {"leading blanks and tabs",
         "  \t[s]\n\t  comment = c\n \v browseable = no\n",
         {{"s0.name", "s"}, {"s0.comment", "c"}, {"s0.browseable", "0"}}},
        {"comments by ';' and '#', also indented",
         "[global]\n; workgroup = A\n  # workgroup = B\n\n   \nworkgroup = C\n",
         {{"g.workgroup", "C"}}},
        {"a NUL ends what is seen of its line",
         "[s]\ncomment = a\0b = c\nbrowseable = no\n"s,
         {{"s0.name", "s"}, {"s0.comment", "a"}, {"s0.browseable", "0"}}},
        {"settings before any header are global",
         "workgroup = early\n[s]\n",
         {{"g.workgroup", "early"}, {"s0.name", "s"}}},
    };
    // Each case resets the model itself, so their order does not matter.
    for (const reader_case& c : cases)
        expect_reads(c);
}

TEST(SmbReader, Headers) {
    // The "[]" case expects no change at all: "comment = c" and "path = /p" fall under headers
    // that open nothing, and they do not reach [global] either. A [printers] header with no
    // settings also leaves the model as it was. In the case of a repeated name, "[DATA]" finds
    // share s0 and adds its path there while s0 keeps the spelling "Data" from its first header.
    const reader_case cases[] = {
        {"the rest after ']' is ignored",
         "[data] trailing words\ncomment = c\n",
         {{"s0.name", "data"}, {"s0.comment", "c"}}},
        {"a header without ']' is ignored",
         "[s]\n[t\ncomment = c\n",
         {{"s0.name", "s"}, {"s0.comment", "c"}}},
        {"the name keeps its blanks, as Samba's does",
         "[ data ]\n[\tx\t]\n",
         {{"s0.name", " data "}, {"s1.name", "\tx\t"}}},
        {"'[]' and '[  ]' open nothing, their lines are lost",
         "[]\ncomment = c\n[  ]\npath = /p\n[printers]\n",
         {}},
        {"special sections ignore case and blanks",
         "[ GLO bal ]\nworkgroup = W\n[Printers]\ncomment = P\n[ HOMES]\ncomment = H\n",
         {{"g.workgroup", "W"}, {"p.comment", "P"}, {"h.comment", "H"}}},
        {"[tmp] in any spelling is the fixed share, its lines not kept",
         "[T m P]\ncomment = mine\npath = /elsewhere\nworkgroup = no\n",
         {{"tmp", "1"}}},
        {"a name read again continues its share, whatever its case",
         "[Data]\ncomment = a\n[other]\n[DATA]\npath = /p\n",
         {{"s0.name", "Data"}, {"s0.comment", "a"}, {"s0.path", "/p"}, {"s1.name", "other"}}},
        {"names that differ in blanks are different shares",
         "[data]\n[ data]\n",
         {{"s0.name", "data"}, {"s1.name", " data"}}},
        {"a repeated [global] continues it",
         "[global]\nworkgroup = A\n[s]\n[global]\npassword server = P\n",
         {{"g.workgroup", "A"}, {"g.password_server", "P"}, {"s0.name", "s"}}},
    };
    for (const reader_case& c : cases)
        expect_reads(c);
}

TEST(SmbReader, SettingsNamesAndValues) {
    // In the defaults case, [global] share settings reach each section as each one takes them.
    // [printers] gets comment and guest ok but neither browseable nor path, and [homes] gets all
    // except path. Share t resets browseable to yes, which is the initial value, so no
    // "s1.browseable" key appears.
    const reader_case cases[] = {
        {"the first '=' divides",
         "[s]\ncomment = a=b = c\n",
         {{"s0.name", "s"}, {"s0.comment", "a=b = c"}}},
        {"names ignore case and blanks",
         "[global]\nWORK GROUP=x\n[s]\n  RE AD   ON LY=no\n",
         {{"g.workgroup", "x"}, {"s0.name", "s"}, {"s0.read_only", "0"}, {"s0.writable", "1"}}},
        {"a value loses its outer blanks, inner runs keep their first character",
         "[global]\nworkgroup =  A  \t B\t\tC  \n",
         {{"g.workgroup", "A B\tC"}}},
        {"an empty value", "[s]\ncomment = x\ncomment =\n", {{"s0.name", "s"}}},
        {"no '=' and unknown names are ignored",
         "[global]\nworkgroup WG\nnetbios name = X\n[s]\npath\n",
         {{"s0.name", "s"}}},
        {"global synonyms", "[global]\nhosts allow = 10.0.0.\n", {{"g.allow_hosts", "10.0.0."}}},
        {"share synonyms",
         "[s]\nbrowsable = no\nguest ok = yes\nwriteable = yes\ncreate mask = 0700\n"
         "directory = /srv\nprinter name = lp\n[t]\nwrite ok = yes\n",
         {{"s0.name", "s"},
          {"s0.browseable", "0"},
          {"s0.bpublic", "1"},
          {"s0.writable", "1"},
          {"s0.read_only", "0"},
          {"s0.create_mode", "0700"},
          {"s0.path", "/srv"},
          {"s0.printer", "lp"},
          {"s1.name", "t"},
          {"s1.writable", "1"},
          {"s1.read_only", "0"}}},
        {"every share key",
         "[s]\ncomment = C\npath = /p\nvalid users = a b\nwrite list = @w\nprinter = lp\n"
         "browseable = no\npublic = yes\nprintable = yes\ncreate mode = 0644\n",
         {{"s0.name", "s"},
          {"s0.comment", "C"},
          {"s0.path", "/p"},
          {"s0.valid_users", "a b"},
          {"s0.write_list", "@w"},
          {"s0.printer", "lp"},
          {"s0.browseable", "0"},
          {"s0.bpublic", "1"},
          {"s0.printable", "1"},
          {"s0.create_mode", "0644"}}},
        {"every global key",
         "allow hosts = h\nencrypt passwords = no\nload printers = no\n"
         "password server = ps\nworkgroup = wg\nsecurity = user\n",
         {{"g.allow_hosts", "h"},
          {"g.encrypt_passwords", "0"},
          {"g.load_printers", "0"},
          {"g.password_server", "ps"},
          {"g.workgroup", "wg"},
          {"g.security_user", "1"}}},
        {"keys outside their sections are ignored",
         "[printers]\npath = /spool\n"
         "valid users = u\nworkgroup = w\n[homes]\npath = /h\nprinter = lp\nwrite list = w\n"
         "[s]\nworkgroup = w\nsecurity = user\n",
         {{"s0.name", "s"}}},
        {"share settings in [global] are the defaults of the sections after it",
         "[global]\ncomment = x\nbrowseable = no\npath = /g\nguest ok = yes\n[printers]\n"
         "[homes]\n[s]\n[t]\nbrowseable = yes\n",
         {{"p.comment", "x"},
          {"p.bpublic", "1"},
          {"h.comment", "x"},
          {"h.browseable", "0"},
          {"h.bpublic", "1"},
          {"s0.name", "s"},
          {"s0.comment", "x"},
          {"s0.browseable", "0"},
          {"s0.path", "/g"},
          {"s0.bpublic", "1"},
          {"s1.name", "t"},
          {"s1.comment", "x"},
          {"s1.path", "/g"},
          {"s1.bpublic", "1"}}},
        {"[homes] keeps its valid users",
         "[homes]\nvalid users = %S\ncreate mask = 0700\n",
         {{"h.valid_users", "%S"}, {"h.create_mode", "0700"}}},
        {"[printers] takes its flags and create mode",
         "[printers]\nbrowseable = yes\npublic = yes\nprintable = no\nwritable = yes\n"
         "create mode = 0700\n",
         {{"p.browseable", "1"},
          {"p.bpublic", "1"},
          {"p.printable", "0"},
          {"p.writable", "1"},
          {"p.create_mode", "0700"}}},
    };
    for (const reader_case& c : cases)
        expect_reads(c);
}

TEST(SmbReader, FlagsAndSecurity) {
    // A flag changes only on one of the eight words in any case, so the "another value" case keeps
    // browseable at 0 and leaves encrypt passwords at its initial value. In the last-line case,
    // "encrypt passwords" goes no and then yes, back to where it started, so only load printers
    // shows. Setting a second security level clears the first, and an unknown one such as ads
    // leaves none of the three set.
    const reader_case cases[] = {
        {"yes, true, 1 and on in any case",
         "[a]\nbrowseable = no\nbrowseable = YES\n[b]\nbrowseable = no\nbrowseable = True\n"
         "[c]\nbrowseable = no\nbrowseable = 1\n[d]\nbrowseable = no\nbrowseable = oN\n",
         {{"s0.name", "a"}, {"s1.name", "b"}, {"s2.name", "c"}, {"s3.name", "d"}}},
        {"no, false, 0 and off in any case",
         "[a]\npublic = yes\npublic = No\n[b]\npublic = yes\npublic = FALSE\n"
         "[c]\npublic = yes\npublic = 0\n[d]\npublic = yes\npublic = Off\n",
         {{"s0.name", "a"}, {"s1.name", "b"}, {"s2.name", "c"}, {"s3.name", "d"}}},
        {"another value leaves the flag",
         "[s]\nbrowseable = no\nbrowseable = yesterday\nbrowseable = y\nbrowseable =\n"
         "encrypt passwords = maybe\n",
         {{"s0.name", "s"}, {"s0.browseable", "0"}}},
        {"the last line wins, for every flag",
         "encrypt passwords = no\nencrypt passwords = yes\nload printers = yes\nload printers = "
         "no\n",
         {{"g.load_printers", "0"}}},
        {"writable sets read only the other way",
         "[s]\nwritable = yes\n[homes]\nwrite ok = true\n[printers]\nread only = no\n",
         {{"s0.name", "s"},
          {"s0.writable", "1"},
          {"s0.read_only", "0"},
          {"h.writable", "1"},
          {"h.read_only", "0"},
          {"p.writable", "1"}}},
        {"read only after writable wins",
         "[s]\nwritable = yes\nread only = yes\n[printers]\nwritable = yes\nread only = yes\n",
         {{"s0.name", "s"}}},
        {"a read only that is no flag changes neither",
         "[s]\nwritable = yes\nread only = perhaps\n",
         {{"s0.name", "s"}, {"s0.writable", "1"}, {"s0.read_only", "0"}}},
        {"security user", "security = user\n", {{"g.security_user", "1"}}},
        {"security share, any case", "security = SHARE\n", {{"g.security_share", "1"}}},
        {"security server, any case", "security = Server\n", {{"g.security_server", "1"}}},
        {"the last security line wins",
         "security = user\nsecurity = server\n",
         {{"g.security_server", "1"}}},
        {"another level leaves none set", "security = user\nsecurity = ads\n", {}},
    };
    for (const reader_case& c : cases)
        expect_reads(c);
}

TEST(SmbReader, CopyAndIncludeGiveWhatSambaGives) {
    // Includes are resolved against real files, so these cases go through smb_read_config_file on
    // a file in a temporary directory, not through smb_parse_config.
    TempDir dir;
    std::string inc = dir / "inc.conf";
    // The included global guest ok becomes the default for later sections, which is why s0.bpublic
    // is 1 in the include case.
    write_file(inc, "workgroup = INC\nguest ok = yes\n");
    const reader_case cases[] = {
        {"copy gives a share what the template holds so far; its own lines come after",
         "[tpl]\nread only = no\ncomment = T\n[s]\ncopy = tpl\ncomment = own\n"
         "[tpl]\nbrowseable = no\n",
         {{"s0.name", "tpl"},
          {"s0.read_only", "0"},
          {"s0.writable", "1"},
          {"s0.comment", "T"},
          {"s0.browseable", "0"},
          {"s1.name", "s"},
          {"s1.read_only", "0"},
          {"s1.writable", "1"},
          {"s1.comment", "own"}}},
        {"copy into [homes]",
         "[tpl]\nbrowseable = no\npath = /srv\n[homes]\ncopy = TPL\n",
         {{"s0.name", "tpl"}, {"s0.browseable", "0"}, {"s0.path", "/srv"}, {"h.browseable", "0"}}},
        {"a copy of a section not read yet (Samba refuses the file), or of itself, gives nothing",
         "[s]\ncopy = later\ncopy = s\n[later]\nbrowseable = no\n",
         {{"s0.name", "s"}, {"s1.name", "later"}, {"s1.browseable", "0"}}},
        {"an include is read where it stands",
         "[global]\nworkgroup = A\ninclude = " + inc + "\n[s]\npath = /p\n",
         {{"g.workgroup", "INC"}, {"s0.name", "s"}, {"s0.path", "/p"}, {"s0.bpublic", "1"}}},
        {"local lines after an include win",
         "[global]\ninclude = " + inc + "\nworkgroup = A\n",
         {{"g.workgroup", "A"}}},
        {"an include with a substitution, or a relative one, is not read",
         "[global]\ninclude = " + dir / "%m.conf" + "\ninclude = inc.conf\n",
         {}},
    };
    // No reset happens between cases. The expected dumps count on every read starting from the
    // initial model.
    for (const reader_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "smb.conf", c.text);
        // ASSERT stops the test at the first file that fails to read, since the dump after it
        // would mean nothing.
        ASSERT_TRUE(smb_read_config_file(dir / "smb.conf"));
        EXPECT_EQ(dump_smb_model(), smb_model_with(c.changes));
    }
    // What an include brings is no line of the file: the writer keeps the include line only.
    write_file(dir / "smb.conf", "[global]\ninclude = " + inc + "\n");
    ASSERT_TRUE(smb_read_config_file(dir / "smb.conf"));
    // smb_file_order keeps the file's own layout for writing it back: one [global] section holding
    // the include line, with none of the included settings added.
    ASSERT_EQ(smb_file_order.sections.size(), 1u);
    EXPECT_EQ(smb_file_order.sections[0].lines.size(), 1u);
}

// A failed read also resets: the homes comment set just before is expected to be gone after
// reading a missing file.
TEST(SmbReaderFile, MissingEmptyDirectoryAndFifoCountAsTheyShould) {
    TempDir dir;
    smb_reset_model();
    smb_homes_section.comment = "left over";
    EXPECT_FALSE(smb_read_config_file(dir / "missing"));
    EXPECT_EQ(smb_conf_exists, 0);
    EXPECT_EQ(dump_smb_model(), smb_model_with({})) << "a missing file leaves the initial model";

    write_file(dir / "empty", "");
    EXPECT_TRUE(smb_read_config_file(dir / "empty"));
    EXPECT_EQ(smb_conf_exists, 1);
    // The empty-file case returns true and marks the file as present, yet the model equals the
    // reset model. No security flag gets a default.
    EXPECT_EQ(dump_smb_model(), smb_model_with({})) << "an empty file sets no security level";

    mkdir((dir / "adir").c_str(), 0755);
    EXPECT_FALSE(smb_read_config_file(dir / "adir"));
    // A directory counts as no file, as a missing one does, and clears the exists mark that the
    // empty file had set.
    EXPECT_EQ(smb_conf_exists, 0);

    // A fifo nobody writes to would block an ordinary open for ever.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    alarm(30); // a reader that blocked on it ends the test here instead of hanging it
    EXPECT_FALSE(smb_read_config_file(dir / "fifo"));
    // Cancels the pending alarm so it cannot fire later in another test.
    alarm(0);

    write_file(dir / "real", "[s]\npath = /srv\n");
    // The relative target "real" resolves inside the link's own directory. Reading through the
    // link must reach the file's share.
    symlink("real", (dir / "link").c_str());
    EXPECT_TRUE(smb_read_config_file(dir / "link"));
    EXPECT_EQ(smb_all_shares.at(0).path, "/srv");
}

TEST(SmbReaderFile, UnreadableFileCountsAsNone) {
    TempDir dir;
    // The directory is made traversable for others so the unprivileged child gets as far as the
    // file and fails only on the file's own mode of 0.
    chmod(dir.path().c_str(), 0755);
    write_file(dir / "secret", "[s]\n", 0);
    // Root reads every file: ask as another user, in a child so this process keeps its ids.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only a root process switches to another group and user, group first, while it still may.
        // If either call fails, exit code 3 makes the parent's check fail rather than read as
        // root.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        bool read = smb_read_config_file(dir / "secret");
        // _exit skips the atexit handlers and stdio flushing that the forked copy of the test
        // framework would otherwise run. The child succeeds only if the read failed, the file was
        // marked absent, and no share was made.
        _exit(!read && smb_conf_exists == 0 && smb_n_shares == 0 ? 0 : 1);
    }
    // The parent waits for this exact child, then needs a normal exit with code 0.
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(SmbReaderFile, HugeAndOddInputIsReadWhole) {
    TempDir dir;
    // A 1 MiB value, invalid UTF-8 and bytes of every value, then thousands of sections.
    std::string text = "[global]\nworkgroup = " + std::string(1 << 20, 'w') + "\n";
    // Bytes such as \x01 and \x7f in the value are not blanks: the comment must come back byte for
    // byte.
    text += "[s\xff\xfe]\ncomment = \x80\xc3(\x01\x7f\n";
    for (int i = 0; i < 5000; ++i)
        text += "[share" + std::to_string(i) + "]\npath = /srv/" + std::to_string(i) + "\n";
    write_file(dir / "big", text);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(smb_read_config_file(dir / "big"));
    // Generous for a loaded machine and a sanitizer build; a reader that went quadratic in
    // the number of sections would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // 1 << 20 is 1048576 'w' characters, none lost to any line length limit.
    EXPECT_EQ(smb_global_section.workgroup.size(), size_t{1} << 20);
    EXPECT_EQ(smb_all_shares.at(0).name, "s\xff\xfe");
    EXPECT_EQ(smb_all_shares.at(0).comment, "\x80\xc3(\x01\x7f");
    // 5001 is the odd-named share plus the 5000 numbered ones. Both the count and the vector size
    // must agree.
    ASSERT_EQ(smb_n_shares, 5001);
    ASSERT_EQ(smb_all_shares.size(), size_t{5001});
    EXPECT_EQ(smb_all_shares.back().path, "/srv/4999");
}

TEST(SmbIsShared, PathsCompareAfterNormalising) {
    smb_reset_model();
    // Share c has an empty path and matches nothing, not even "". Share e's path normalises to
    // "/srv/y", and d's relative path is taken from the current directory.
    smb_parse_config("[a]\npath = /srv/data\n[b]\npath = /\n[c]\npath =\n[d]\npath = rel/dir\n"
                     "[e]\npath = /srv/x/../y/\n");
    // ASSERT ends the test if the working directory does not fit or cannot be read, since the
    // relative queries depend on it.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    std::string here = cwd;
    struct query {
        std::string path;
        int shared;
    };
    // Matching is exact after normalising, not by prefix. Share b covers "/", "//" and "/.."
    // (which normalises to "/"), but not "/srv/data/sub" or "/tmp".
    const query queries[] = {
        {"/srv/data", 1},
        {"/srv//data/", 1},
        {"/srv/./data/.", 1},
        {"/srv/data/sub/..", 1},
        {"/srv/datax", 0}, // a longer sibling
        {"/srv/dat", 0},   // a shorter one
        {"/srv/data/sub", 0},
        {"/", 1},
        {"/..", 1},
        {"//", 1},
        {"/srv/y", 1},
        {"/srv/x", 0},
        {here + "/rel/dir", 1},
        {"rel/dir", 1},
        {"./rel/./dir/", 1},
        {"rel", 0},
        {"", 0},
        {"/tmp", 0},
    };
    for (const query& q : queries)
        EXPECT_EQ(SMB_is_shared(q.path.c_str()), q.shared) << q.path;
    // A null path is answered 0, not dereferenced into a crash.
    EXPECT_EQ(SMB_is_shared(nullptr), 0);
}

TEST(SmbIsShared, TmpAndAddedShares) {
    smb_reset_model();
    // After a reset there are no shares and tmp_is_shared is clear, so even "/" is not shared.
    EXPECT_EQ(SMB_is_shared("/tmp"), 0);
    EXPECT_EQ(SMB_is_shared("/"), 0) << "no shares: nothing is shared";
    // Setting the flag directly, without any parse, is enough for the query to cover /tmp.
    tmp_is_shared = 1;
    EXPECT_EQ(SMB_is_shared("/tmp"), 1);
    EXPECT_EQ(SMB_is_shared("/tmp/"), 1);
    EXPECT_EQ(SMB_is_shared("/tmp/x"), 0) << "[tmp] covers /tmp itself only";
    EXPECT_EQ(SMB_is_shared("/tmpx"), 0);

    // A share added through a dialog may carry the line end of its text field, and blanks.
    smb_share_params added;
    added.name = "docs";
    // The leading blanks and the newline are trimmed before comparing, so "/home/docs" matches.
    added.path = "  /home/docs\n";
    smb_all_shares.push_back(added);
    // The query reads only the first smb_n_shares entries, so the count must be raised along with
    // the push.
    smb_n_shares = 1;
    EXPECT_EQ(SMB_is_shared("/home/docs"), 1);
    EXPECT_EQ(SMB_is_shared("/home/doc"), 0);
    EXPECT_EQ(SMB_is_shared("/home/docs/x"), 0);

    // The answers follow every change of the shares, however the model was changed.
    smb_all_shares[0].path = "/srv/moved";
    EXPECT_EQ(SMB_is_shared("/home/docs"), 0);
    EXPECT_EQ(SMB_is_shared("/srv/moved"), 1);
    smb_all_shares.push_back(added);
    smb_n_shares = 2;
    EXPECT_EQ(SMB_is_shared("/home/docs"), 1);
    smb_n_shares = 1; // the count rules, not the array's size
    EXPECT_EQ(SMB_is_shared("/home/docs"), 0);
    // Clearing the vector and zeroing the count together keeps the count from pointing past the
    // end.
    smb_all_shares.clear();
    smb_n_shares = 0;
    EXPECT_EQ(SMB_is_shared("/srv/moved"), 0);
}

TEST(SmbNames, EqualityAndReservedNames) {
    // Names compare without regard to case or blanks, but all other characters count: "data1"
    // differs from "data", and "" from "x".
    EXPECT_TRUE(smb_names_equal("My Data", "mydata"));
    EXPECT_TRUE(smb_names_equal(" HOMES ", "homes"));
    EXPECT_FALSE(smb_names_equal("data1", "data"));
    EXPECT_FALSE(smb_names_equal("", "x"));
    // The four reserved names are global, printers, homes and tmp, in any case and with any
    // blanks. Near misses such as "globals", "tmp2" and "home" are ordinary share names.
    for (const char* name : {"global", "Printers", " h o m e s", "TMP"})
        EXPECT_TRUE(smb_reserved_name(name)) << name;
    for (const char* name : {"globals", "tmp2", "", "home"})
        EXPECT_FALSE(smb_reserved_name(name)) << name;
}
