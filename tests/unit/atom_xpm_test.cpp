// The About picture's XPM data: its header, colour table and pixel rows, and that it is
// what its generator script writes.
#include "icons/atom_xpm.h"

#include "support/childproc.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// The picture is 61 by 61 pixels and defines 185 colours, as the header string checked below
// states.
constexpr int size = 61;
constexpr int colours = 185;

// The repository root, found from the fixture script that CMake names for the tests.
std::string source_root() {
    // The tree's root is the fixture script's path with its known tail removed.
    std::string script = QUORVEL_FIXTURE_SCRIPT;
    const std::string tail = "/tests/fixtures/make_awkward_tree.sh";
    return script.substr(0, script.size() - tail.size());
}

} // namespace

TEST(AtomPicture, HeaderColourTableAndRows) {
    ASSERT_STREQ(atom_xpm[0], "61 61 185 2");
    // A colour line is a two-character key, " c ", then "#" and twelve hex digits; substr(5) below
    // takes the part from "#" on.
    static const std::regex colour_line(R"(^(..) c #[0-9A-Fa-f]{12}$)");
    std::map<std::string, std::string> colour_of;
    for (int i = 1; i <= colours; ++i) {
        SCOPED_TRACE(i);
        std::string line = atom_xpm[i];
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, colour_line)) << line;
        // emplace fails on a key already seen, so a duplicate key shows up here.
        EXPECT_TRUE(colour_of.emplace(m[1].str(), line.substr(5)).second) << "key used twice";
    }
    std::set<std::string> distinct;
    for (const auto& [key, colour] : colour_of)
        distinct.insert(colour);
    // As many distinct colour values as keys means no two keys share a colour.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(colours));

    std::set<std::string> used;
    for (int row = 0; row < size; ++row) {
        SCOPED_TRACE(row);
        // Rows follow the header line and the 185 colour lines.
        std::string line = atom_xpm[1 + colours + row];
        // Two characters per pixel, so each row is 122 characters long.
        ASSERT_EQ(line.size(), static_cast<size_t>(2 * size));
        for (size_t p = 0; p < line.size(); p += 2) {
            std::string key = line.substr(p, 2);
            ASSERT_TRUE(colour_of.count(key)) << "undefined pixel key " << key;
            used.insert(key);
        }
    }
    EXPECT_EQ(used.size(), static_cast<size_t>(colours)) << "every colour is drawn";
}

TEST(AtomPicture, DataIsWhatTheScriptWrites) {
    // A zero wait status means python3 ran and exited with 0; otherwise the comparison is skipped
    // rather than failed.
    if (run_and_wait({"python3", "-c", ""}) != 0) GTEST_SKIP() << "python3 is not installed";
    TempDir out;
    std::string root = source_root();
    ASSERT_TRUE(path_exists(root + "/icons/make_atom_xpm.py"));
    int status = run_and_wait({"python3", root + "/icons/make_atom_xpm.py", out / "atom.cpp"});
    ASSERT_TRUE(exited_with(status, 0));
    EXPECT_EQ(read_file(out / "atom.cpp"), read_file(root + "/icons/atom_xpm.cpp"))
        << "icons/atom_xpm.cpp differs from what icons/make_atom_xpm.py writes";
}
