#include "support/childproc.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

TEST(ChildProcess, ArgumentsReachTheChildByteForByte) {
    TempDir dir;
    std::vector<std::string> tricky = {
        "with blanks", "it's \"quoted\"", "$(touch pwned)", "a; rm -rf /", "-rf", "",
        "new\nline",   "\xe9\xff"};
    std::vector<std::string> argv = {"printf", "%s\\0"};
    argv.insert(argv.end(), tricky.begin(), tricky.end());
    std::string out;
    int status = run_and_read_lines(argv, [&](const std::string& line) { out += line + "\n"; });
    ASSERT_TRUE(exited_with(status, 0));
    std::string expected;
    for (const auto& t : tricky)
        expected += t + std::string(1, '\0');
    // printf's output holds one newline of its own (inside "new\nline").
    std::string joined = out.substr(0, out.size() - 1);
    EXPECT_EQ(joined, expected);
    EXPECT_FALSE(path_exists("pwned"));
}

TEST(ChildProcess, ReadsLongLinesWholeAndALastLineWithoutEnd) {
    std::string longline(100000, 'q'); // one exec argument holds at most 128 KiB
    std::vector<std::string> lines;
    int status = run_and_read_lines({"printf", "%s\\nshort\\nlast", longline},
                                    [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(exited_with(status, 0));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], longline);
    EXPECT_EQ(lines[1], "short");
    EXPECT_EQ(lines[2], "last");
}

TEST(ChildProcess, WaitedCommandsReportTheirExitAndMissingPrograms) {
    EXPECT_TRUE(exited_with(run_and_wait({"true"}), 0));
    EXPECT_TRUE(exited_with(run_and_wait({"false"}), 1));
    EXPECT_TRUE(exited_with(run_and_wait({"/no/such/program"}), 127));
    // An earlier exit does not disturb the next command.
    EXPECT_TRUE(exited_with(run_and_wait({"sh", "-c", "exit 3"}), 3));
    EXPECT_TRUE(exited_with(run_and_wait({"true"}), 0));
    EXPECT_EQ(zombie_children(), 0);
}

TEST(ChildProcess, BackgroundProgramRunsWithItsPathAsOnlyArgumentAndLeavesNoZombie) {
    TempDir dir;
    std::string marker = dir / "marker";
    std::string script = dir / "-starts with dash";
    write_file(script,
               "#!/bin/sh\nprintf '%s|%s|' \"$0\" \"$#\" > \"$(dirname \"$0\")/marker.tmp\"\n"
               "read line; printf '%s' \"$?\" >> \"$(dirname \"$0\")/marker.tmp\"\n"
               "mv \"$(dirname \"$0\")/marker.tmp\" \"$(dirname \"$0\")/marker\"\n",
               0755);
    // Started by a relative path beginning with "-", from inside the directory.
    char* old_cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_TRUE(run_program("-starts with dash"));
    ASSERT_EQ(chdir(old_cwd), 0);
    free(old_cwd);

    ASSERT_TRUE(appears_within(marker, 2));
    // No further arguments, stdin at end of file at once; the interpreter was handed the
    // script as "./-starts with dash", so it did not take the name for an option.
    EXPECT_EQ(read_file(marker), "./-starts with dash|0|1");
    EXPECT_EQ(zombie_children(), 0);
}

TEST(ChildProcess, BackgroundProgramGetsThePathAsItsOnlyArgument) {
    TempDir dir;
    std::string script = dir / "a program";
    write_file(
        script,
        "#!/bin/sh\nprintf '%s|%s' \"$0\" \"$#\" > \"$0.out.tmp\"\nmv \"$0.out.tmp\" \"$0.out\"\n",
        0755);
    EXPECT_TRUE(run_program(script));
    ASSERT_TRUE(appears_within(script + ".out", 2));
    EXPECT_EQ(read_file(script + ".out"), script + "|0");
}

TEST(ChildProcess, BackgroundProgramIsNotWaitedFor) {
    TempDir dir;
    std::string script = dir / "slow";
    write_file(script, "#!/bin/sh\nsleep 3\n", 0755);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(run_program(script));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(zombie_children(), 0);
}
