// Samba's own testparm as the judge: every modelled parameter of every section answers
// alike for a fixture and for the file written from the model read from it, and a written
// file loads without a complaint.
#include <gtest/gtest.h>

#include "smbmodel/smbconfig.h"
#include "smbmodel/smbsyntax.h"
#include "smbmodel/smbwrite.h"

#include "support/childproc.h"
#include "tests/support/smb_model.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// One command's exit status as run_and_read_lines returns it, -1 until it runs, and its output
// lines, each ended with '\n'.
struct answer {
    int status = -1;
    std::string text;
};

// Runs every argv, a few at a time: each testparm takes a good part of a second.
std::vector<answer> run_all(const std::vector<std::vector<std::string>>& commands) {
    // Sized up front so each worker writes only the slot of its own index, with no lock.
    std::vector<answer> out(commands.size());
    // next++ returns the old value, so each index goes to exactly one worker.
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // Each worker takes indexes until the counter passes the end; i is set in the condition
        // before its first use.
        for (size_t i; (i = next++) < commands.size();) {
            answer& a = out[i];
            a.status = run_and_read_lines(commands[i], [&a](const std::string& line) {
                a.text += line;
                a.text += '\n';
            });
        }
    };
    QuietStderr quiet;
    std::vector<std::thread> pool;
    // Four workers run at once; answers land by index, so they keep the order of the commands
    // whatever order the runs finish in.
    for (int t = 0; t < 4; ++t)
        pool.emplace_back(worker);
    for (std::thread& t : pool)
        t.join();
    return out;
}

// A section name and a parameter name, each passed to testparm as its own option.
struct query {
    std::string section;
    std::string parameter;
};

// Samba's names for the global fields the model holds; "security" covers the model's three
// security flags.
const std::vector<std::string> global_parameters = {"hosts allow",   "encrypt passwords",
                                                    "load printers", "password server",
                                                    "security",      "workgroup"};
const std::vector<std::string> printer_parameters = {"comment",   "browseable", "guest ok",
                                                     "read only", "printable",  "create mask"};
const std::vector<std::string> homes_parameters = {
    "comment", "valid users", "browseable", "guest ok", "read only", "printable", "create mask"};
const std::vector<std::string> share_parameters = {
    "comment",    "path",     "valid users", "write list", "printer name",
    "browseable", "guest ok", "read only",   "printable",  "create mask"};

// Every modelled parameter of every section the model holds; [tmp] is written as a fixed
// block, so of it only its presence is asked.
std::vector<query> modelled_queries() {
    // Built after a file is read, so the share sections asked for are those of that file.
    std::vector<query> out;
    auto add = [&out](const std::string& section, const std::vector<std::string>& params) {
        for (const std::string& p : params)
            out.push_back({section, p});
    };
    add("global", global_parameters);
    add("printers", printer_parameters);
    add("homes", homes_parameters);
    // [tmp] is queried only when the model shares it.
    if (tmp_is_shared) out.push_back({"tmp", "available"});
    // Loops up to smb_n_shares, not the array's size, so the two must agree.
    for (int i = 0; i < smb_n_shares; ++i)
        add(smb_all_shares[static_cast<size_t>(i)].name, share_parameters);
    return out;
}

// One testparm run per query; -s skips the prompt, and the two options pick a single parameter of
// a single section.
std::vector<answer> ask(const std::string& file, const std::vector<query>& queries) {
    std::vector<std::vector<std::string>> commands;
    for (const query& q : queries)
        commands.push_back({"testparm", "-s", "--section-name=" + q.section,
                            "--parameter-name=" + q.parameter, file});
    return run_all(commands);
}

// What a load of the whole file says that matters: lines naming something Samba refused.
std::vector<std::string> complaints(const std::string& file, int& status) {
    // The status is that of loading the whole file; a line with any of the four words is kept
    // once, thanks to the break.
    std::vector<std::string> out;
    QuietStderr quiet;
    status = run_and_read_lines(
        {"testparm", "-s", "--debug-stdout", file}, [&out](const std::string& line) {
            for (const char* word : {"Unknown", "Ignoring", "not boolean", "Invalid"})
                if (line.find(word) != std::string::npos) {
                    out.push_back(line);
                    break;
                }
        });
    return out;
}

class SmbOracle : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test is skipped, not failed, where testparm is absent.
        if (!have_testparm())
            GTEST_SKIP() << "testparm (Debian package samba-common-bin) is not installed";
    }
    // A fresh directory for each test.
    TempDir dir_;
};

} // namespace

TEST_F(SmbOracle, WrittenFilesAnswerAsTheirFixtures) {
    for (const char* name : {"hand-edited.conf", "distribution.conf"}) {
        SCOPED_TRACE(name);
        std::string fixture = std::string(QUORVEL_SMB_FIXTURES) + "/" + name;
        ASSERT_TRUE(smb_read_config_file(fixture));
        std::string written = dir_ / (std::string("written-") + name);
        write_file(written, smb_config_text());

        // Both files get the same queries, so answer i of one pairs with answer i of the other.
        std::vector<query> queries = modelled_queries();
        std::vector<answer> want = ask(fixture, queries), got = ask(written, queries);
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < queries.size(); ++i) {
            SCOPED_TRACE("[" + queries[i].section + "] " + queries[i].parameter);
            // The fixture's own exit 0 shows the section exists there, so an equal answer from the
            // written file is a real match.
            EXPECT_TRUE(exited_with(want[i].status, 0)) << "the fixture has no such section";
            EXPECT_EQ(got[i].status, want[i].status);
            EXPECT_EQ(got[i].text, want[i].text);
        }
        int status = -1;
        // The written file must also load as a whole with no complaint.
        EXPECT_EQ(complaints(written, status), std::vector<std::string>{});
        EXPECT_TRUE(exited_with(status, 0));
    }
}

TEST_F(SmbOracle, WrittenModelsLoadCleanly) {
    struct model_case {
        const char* what;
        void (*make)();
        std::vector<std::string> complaints;
        int status;
    };
    // Each case resets the model first, so no value carries over from the one before.
    const model_case cases[] = {
        {"the model of no file", [] { smb_reset_model(); }, {}, 0},
        {"a full model with awkward values",
         [] {
             smb_reset_model();
             smb_global_section.security_user = 1;
             smb_global_section.workgroup = "W";
             // Line ends and odd modes such as "0x600" and "9" must not reach the file as text
             // Samba would complain about.
             smb_global_section.allow_hosts = "10.0.0.\n";
             smb_printers_section.create_mode = "0x600"; // not written
             smb_homes_section.valid_users = "%S";
             tmp_is_shared = 1;
             smb_share_params s;
             s.name = "docs";
             s.comment = "C:\\";
             s.path = "/srv/docs\n";
             s.valid_users = "a b\n";
             s.create_mode = "9";
             smb_all_shares = {s};
             smb_n_shares = 1;
         },
         {},
         0},
        {"a share-level model",
         [] {
             smb_reset_model();
             smb_global_section.security_share = 1;
         },
         {},
         0},
        {"a server-level model",
         [] {
             smb_reset_model();
             smb_global_section.security_server = 1;
             smb_global_section.password_server = "pdc1";
         },
         {},
         0},
    };
    for (const model_case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        std::string file = dir_ / "smb.conf";
        write_file(file, smb_config_text());
        int status = -1;
        EXPECT_EQ(complaints(file, status), c.complaints);
        EXPECT_TRUE(exited_with(status, c.status)) << status;
    }
}

// Per the expected answers: blanks and the line end go, double blanks inside become one, the
// comment "C:\" reads as "C:", and an unset read only reads Yes.
TEST_F(SmbOracle, ValuesFromDialogsReachSambaAsMeant) {
    // What a dialog stores: text fields with a line end, blanks, a path with a "\" at its end.
    smb_reset_model();
    smb_global_section.allow_hosts = " 10.0.0. \n";
    smb_share_params s;
    s.name = "docs";
    s.comment = "C:\\";
    s.path = "/srv/docs\n";
    s.valid_users = "a  b\n";
    smb_all_shares = {s};
    smb_n_shares = 1;
    std::string file = dir_ / "smb.conf";
    write_file(file, smb_config_text());
    std::vector<answer> got = ask(file, {{"global", "hosts allow"},
                                         {"docs", "comment"},
                                         {"docs", "path"},
                                         {"docs", "valid users"},
                                         {"docs", "read only"}});
    std::vector<std::string> texts;
    for (const answer& a : got)
        texts.push_back(a.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"10.0.0.\n", "C:\n", "/srv/docs\n", "a b\n", "Yes\n"}));
}

namespace {

struct oracle_fixture {
    std::string name;
    std::string path;
};

// The configuration files of every kind, and one whose settings come partly from included
// files.
std::vector<oracle_fixture> oracle_fixtures(const TempDir& dir) {
    // Every fixture on disk, then three written here: one with includes, one with [global] after
    // shares, one where order carries meaning.
    std::vector<oracle_fixture> out;
    for (const auto& [name, path] : smb_conf_fixtures(QUORVEL_SMB_FIXTURES))
        out.push_back({name, path});
    write_file(dir / "extra-global.conf", "server string = from an include\nmax log size = 77\n");
    write_file(dir / "extra-share.conf", "force user = nobody\nhide dot files = no\n");
    write_file(dir / "includes.conf", "[global]\ninclude = " + dir / "extra-global.conf" +
                                          "\nworkgroup = INC\n"
                                          "[data]\npath = /srv/data\ninclude = " +
                                          dir / "extra-share.conf" + "\ncomment = Data\n");
    out.push_back({"includes", dir / "includes.conf"});
    // Modelled share settings in a [global] after some sections: Samba gives them only to
    // the sections after it. (Settings the model does not hold move with [global] to the
    // top: the README says so.)
    write_file(dir / "late-global.conf",
               "[early]\npath = /srv/early\n[global]\ncomment = Late\ncreate mask = 0700\n"
               "guest ok = yes\n[late]\npath = /srv/late\n[global]\nvalid users = %S\n"
               "[later]\npath = /srv/later\n[printers]\npath = /var/spool/samba\n");
    out.push_back({"a [global] after the shares", dir / "late-global.conf"});
    // Order is meaning: an include at the top of [global] with local lines after it, a
    // template before the sections that copy it, an include inside a share, a parameter
    // set twice in one section.
    write_file(dir / "site.conf", "workgroup = SITE\nprinting = bsd\nload printers = no\n");
    write_file(dir / "layered.conf",
               "[global]\ninclude = " + dir / "site.conf" +
                   "\nworkgroup = OFFICE\nprinting = cups\nload printers = yes\n"
                   "server string = first\nserver string = second\n"
                   "[template]\nread only = no\nbrowseable = no\ncreate mask = 0660\n"
                   "[homes]\ncopy = template\nvalid users = %S\n"
                   "[data]\ncopy = template\npath = /srv/data\ncomment = once\ncomment = twice\n"
                   "[projects]\npath = /srv/projects\ninclude = " +
                   dir / "extra-share.conf" + "\nbrowseable = yes\n");
    out.push_back({"order that carries meaning", dir / "layered.conf"});
    return out;
}

// Finds "name = value" among a section's dump lines after leading blanks and tabs; for "\tsecurity
// = USER", b is 1, the 11 characters "security = " match, and "USER" is returned.
std::string parameter_of(const samba_dump& dump, const std::string& section,
                         const std::string& name) {
    auto it = dump.find(section);
    // Markers such as these cannot be mistaken for an empty value.
    if (it == dump.end()) return "(no section)";
    for (const std::string& line : it->second) {
        size_t b = line.find_first_not_of(" \t");
        if (b != std::string::npos && line.compare(b, name.size() + 3, name + " = ") == 0)
            return line.substr(b + name.size() + 3);
    }
    return "(not set)";
}

} // namespace

// The whole dump, defaults included, is compared, not only the modelled parameters.
TEST_F(SmbOracle, AWriteKeepsSambasWholeConfiguration) {
    for (const oracle_fixture& f : oracle_fixtures(dir_)) {
        SCOPED_TRACE(f.name);
        int want_status = -1, got_status = -1;
        samba_dump want = samba_configuration(f.path, &want_status);
        ASSERT_TRUE(exited_with(want_status, 0)) << "testparm refuses the fixture itself";
        ASSERT_TRUE(smb_read_config_file(f.path));
        std::string written = dir_ / "written.conf";
        write_file(written, smb_config_text());
        samba_dump got = samba_configuration(written, &got_status);
        EXPECT_TRUE(exited_with(got_status, 0));
        EXPECT_EQ(samba_differences(want, got), std::set<std::string>{});
        // Over 100 global lines shows that testparm gave the full dump and not a short one.
        EXPECT_GT(want["global"].size(), 100u) << "the whole dump was compared";
    }
}

TEST_F(SmbOracle, EverySecurityChoiceWritesAFileSambaLoads) {
    struct choice {
        const char* what;
        // Selects which of the three security flags is set for this choice.
        unsigned char smb_global_params::*flag;
        const char* security;
        const char* map_to_guest; // null: as the fixture had it
    };
    // Per the rows, Share is written as USER with map to guest "Bad User", and Server is read back
    // as DOMAIN.
    const choice choices[] = {
        {"User", &smb_global_params::security_user, "USER", nullptr},
        {"Share", &smb_global_params::security_share, "USER", "Bad User"},
        {"Server", &smb_global_params::security_server, "DOMAIN", nullptr},
    };
    for (const oracle_fixture& f : oracle_fixtures(dir_)) {
        for (const choice& c : choices) {
            SCOPED_TRACE(f.name + " / " + c.what);
            ASSERT_TRUE(smb_read_config_file(f.path));
            samba_dump before = samba_configuration(f.path);
            smb_global_params& g = smb_global_section;
            // All three flags are cleared first, so exactly one is set.
            g.security_user = g.security_share = g.security_server = 0;
            g.*(c.flag) = 1;
            if (c.flag == &smb_global_params::security_server)
                g.encrypt_passwords = 1; // the dialog refuses Server without it
            std::string file = dir_ / "smb.conf";
            write_file(file, smb_config_text());
            int status = -1;
            EXPECT_EQ(complaints(file, status), std::vector<std::string>{});
            EXPECT_TRUE(exited_with(status, 0)) << read_file(file);
            samba_dump after = samba_configuration(file);
            EXPECT_EQ(parameter_of(after, "global", "security"), c.security);
            // Where the row gives no value, map to guest must stay what the fixture had.
            if (c.map_to_guest)
                EXPECT_EQ(parameter_of(after, "global", "map to guest"), c.map_to_guest);
            else
                EXPECT_EQ(parameter_of(after, "global", "map to guest"),
                          parameter_of(before, "global", "map to guest"));
        }
    }
}

namespace {

// A modelled parameter that has synonyms: the section it stands in, the value a file gives
// it under its own name, and the change a dialog could make of it, under Samba's name.
struct synonym_target {
    // The key smb_syntax gives the parameter, which each synonym's key is matched against.
    const char* key; // as smb_syntax names it
    const char* samba_name;
    bool global;
    const char* value;
    // Changes the value in the model, in the global section or in the first share.
    std::function<void()> change;
};

// The reset comes first, so nothing from an earlier read survives into the next model.
void read_text(const std::string& text) {
    smb_reset_model();
    smb_parse_config(text);
}

// at(0) throws when the model holds no share.
smb_share_params& first_share() {
    return smb_all_shares.at(0);
}

// Built once; each synonym's key must appear here, or the test below stops.
const std::vector<synonym_target>& synonym_targets() {
    static const std::vector<synonym_target> targets = {
        {"allowhosts", "hosts allow", true, "10.0.0.",
         [] { smb_global_section.allow_hosts = "192.168."; }},
        {"public", "guest ok", false, "yes", [] { first_share().bpublic = 0; }},
        {"createmode", "create mask", false, "0700", [] { first_share().create_mode = "0644"; }},
        {"writable", "read only", false, "yes",
         [] {
             first_share().writable = 0;
             first_share().read_only = 1;
         }},
        {"browseable", "browseable", false, "no", [] { first_share().browseable = 1; }},
        {"path", "path", false, "/srv/one", [] { first_share().path = "/srv/two"; }},
        {"printer", "printer name", false, "lp1", [] { first_share().printer = "lp2"; }},
    };
    return targets;
}

// A file that sets `key` to `value` and little else: in [global], or in the share [data].
std::string file_setting(const synonym_target& t, const std::string& key,
                         const std::string& value) {
    std::string line = key + " = " + value + "\n";
    // A global target also gets the share [data], so the file holds a share besides [global].
    if (t.global) return "[global]\n" + line + "[data]\npath = /srv/data\n";
    return "[data]\ncomment = data\n" + line;
}

// Anything other than "yes" gives "yes".
std::string opposite(const std::string& flag) {
    return flag == "yes" ? "no" : "yes";
}

// The lines of the section [data] (or [global]) of `text` that set `key`, by any of its names.
int lines_setting(const std::string& text, const synonym_target& t) {
    // Counts lines of the target section whose name, before '=', resolves to the target's key
    // under any of its names.
    int n = 0;
    bool inside = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // With no further line end, npos takes the rest of the text.
        std::string line = text.substr(pos, nl == std::string::npos ? nl : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        // Each section header switches counting on or off.
        if (!line.empty() && line[0] == '[') inside = line == (t.global ? "[global]" : "[data]");
        size_t eq = line.find('=');
        if (inside && eq != std::string::npos &&
            smb_syntax::parameter_of(line.substr(0, eq)).key == t.key)
            ++n;
    }
    return n;
}

} // namespace

// Each synonym in the one table reads as its parameter, and a change of the parameter is
// written on the synonym's own line, once, where Samba reads it as the change.
TEST_F(SmbOracle, EverySynonymReadsAndWritesAsItsParameter) {
    // For each synonym: reading by key and by alias must give one model, a change must be written
    // once on the alias's line, and three files are kept for testparm, which runs for all of them
    // at the end.
    std::vector<query> queries;
    std::vector<std::vector<std::string>> files; // per synonym: by name, by synonym, changed
    for (const smb_syntax::synonym& s : smb_syntax::synonyms()) {
        SCOPED_TRACE(s.alias);
        auto target =
            std::find_if(synonym_targets().begin(), synonym_targets().end(),
                         [&s](const synonym_target& t) { return t.key == std::string(s.key); });
        ASSERT_NE(target, synonym_targets().end()) << "a synonym of a parameter this test lacks";
        // For an inverted synonym the same meaning needs the opposite flag, so "yes" becomes "no".
        std::string value = s.inverted ? opposite(target->value) : target->value;

        read_text(file_setting(*target, s.key, target->value));
        smb_model_dump by_name = dump_smb_model();
        read_text(file_setting(*target, s.alias, value));
        EXPECT_EQ(dump_smb_model(), by_name) << "read as its parameter";

        target->change();
        std::string written = smb_config_text();
        EXPECT_EQ(lines_setting(written, *target), 1) << written;
        EXPECT_NE(written.find("\n" + std::string(s.alias) + " = "), std::string::npos)
            << "the change stands on the synonym's own line:\n"
            << written;

        std::string dir = dir_ / s.alias;
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        files.push_back({dir + "/by-name.conf", dir + "/written.conf", dir + "/changed.conf"});
        write_file(files.back()[0], file_setting(*target, s.key, target->value));
        write_file(files.back()[1], written);
        // The third file carries the same change, made from a file that named the parameter by its
        // key.
        read_text(file_setting(*target, s.key, target->value));
        target->change();
        write_file(files.back()[2], smb_config_text());
        queries.push_back({target->global ? "global" : "data", target->samba_name});
    }
    std::vector<query> asked;
    std::vector<std::string> paths;
    // Three files per synonym, in order, each with that synonym's query.
    for (size_t i = 0; i < files.size(); ++i)
        for (const std::string& f : files[i]) {
            asked.push_back(queries[i]);
            paths.push_back(f);
        }
    std::vector<std::vector<std::string>> commands;
    for (size_t i = 0; i < asked.size(); ++i)
        commands.push_back({"testparm", "-s", "--section-name=" + asked[i].section,
                            "--parameter-name=" + asked[i].parameter, paths[i]});
    std::vector<answer> answers = run_all(commands);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(smb_syntax::synonyms()[i].alias);
        // By push order: the unchanged file by key, the file with the change on the alias's line,
        // then the change made from the file by key.
        const answer &before = answers[3 * i], &synonym = answers[3 * i + 1],
                     &by_name = answers[3 * i + 2];
        EXPECT_TRUE(exited_with(synonym.status, 0));
        EXPECT_EQ(synonym.text, by_name.text) << "Samba reads the change made on the synonym";
        EXPECT_NE(synonym.text, before.text) << "the change was written";
    }
}
