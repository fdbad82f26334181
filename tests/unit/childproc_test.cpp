#include "support/childproc.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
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
    {
        InDirectory in(dir.path());
        EXPECT_TRUE(run_program("-starts with dash"));
    }

    ASSERT_TRUE(appears_within(marker, 30));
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
    ASSERT_TRUE(appears_within(script + ".out", 30));
    EXPECT_EQ(read_file(script + ".out"), script + "|0");
}

TEST(ChildProcess, BackgroundProgramIsNotWaitedFor) {
    TempDir dir;
    std::string script = dir / "gated";
    // The program cannot end before the test opens its gate, so a start that waited for it
    // would never return: the alarm ends the test instead.
    write_file(script,
               "#!/bin/sh\nwhile [ ! -e '" + dir / "gate" + "' ]; do sleep 0.05; done\ntouch '" +
                   dir / "done" + "'\n",
               0755);
    alarm(60);
    EXPECT_TRUE(run_program(script));
    alarm(0);
    EXPECT_FALSE(path_exists(dir / "done"));
    write_file(dir / "gate", "");
    EXPECT_TRUE(appears_within(dir / "done", 30));
    EXPECT_EQ(zombie_children(), 0);
}

namespace {

// Our standard input on another descriptor for the life of the holder.
class InputFrom {
  public:
    explicit InputFrom(int replacement) : saved_(dup(0)) { dup2(replacement, 0); }
    ~InputFrom() {
        dup2(saved_, 0);
        close(saved_);
    }
    InputFrom(const InputFrom&) = delete;
    InputFrom& operator=(const InputFrom&) = delete;

  private:
    int saved_;
};

} // namespace

TEST(ChildProcess, ToolsReadNullAndTheirErrorsAreKeptAndPassedOn) {
    TempDir dir;
    // Our own standard input a pipe that never ends: a tool that inherited it would wait.
    int never[2];
    ASSERT_EQ(pipe(never), 0);
    tool_result reading, failing, records_status;
    int records = -1;
    std::vector<std::string> got;
    std::string said;
    {
        InputFrom in(never[0]);
        StderrCapture err;
        reading = run_tool({"timeout", "5", "cat"});
        records = run_and_read_records({"timeout", "5", "sh", "-c", "cat; printf 'a\\0b\\nc\\0'"},
                                       '\0', [&](const std::string& r) { got.push_back(r); });
        failing = run_tool({"sh", "-c", "echo first >&2; echo second >&2; exit 3"});
        said = err.text();
    }
    close(never[0]);
    close(never[1]);
    EXPECT_TRUE(exited_with(reading.status, 0)) << "cat met the end of /dev/null at once";
    EXPECT_TRUE(exited_with(records, 0));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b\nc"}));
    EXPECT_TRUE(exited_with(failing.status, 3));
    EXPECT_EQ(failing.first_error_line, "first");
    EXPECT_EQ(said, "first\nsecond\n") << "the whole output still on stderr";
}

TEST(ChildProcess, FailuresAreTold) {
    struct row {
        std::vector<std::string> argv;
        bool failed;
        std::string description;
    };
    const row rows[] = {
        {{"true"}, false, "ended with status 0"},
        {{"false"}, true, "ended with status 1"},
        {{"sh", "-c", "kill -KILL $$"}, true, "was killed by signal 9 (SIGKILL)"},
        {{"/no/such/tool"}, true, "ended with status 127"},
    };
    for (const row& r : rows) {
        tool_result result = run_tool(r.argv);
        EXPECT_EQ(tool_failed(result.status), r.failed) << r.argv[0];
        EXPECT_EQ(describe_failure(result.status), r.description) << r.argv[0];
    }
    EXPECT_TRUE(tool_failed(-1));
    EXPECT_EQ(describe_failure(-1), "could not be started");
    EXPECT_EQ(run_tool({"/no/such/tool"}).first_error_line, "quorvel: cannot start /no/such/tool");
}

TEST(ChildProcess, ABackgroundStartThatFailsSaysSoOnStandardError) {
    TempDir dir;
    std::string not_executable = dir / "plain file";
    write_file(not_executable, "x", 0644);
    const std::string want_eacces =
        "quorvel: cannot run " + not_executable + ": " + strerror(EACCES) + "\n";
    const std::string want_enoent =
        "quorvel: cannot run " + dir / "missing" + ": " + strerror(ENOENT) + "\n";
    auto both_said = [&](const std::string& lines) {
        return lines.find(want_eacces) != std::string::npos &&
               lines.find(want_enoent) != std::string::npos;
    };
    std::string said;
    {
        StderrCapture err;
        EXPECT_TRUE(run_program(not_executable));
        EXPECT_TRUE(run_program(dir / "missing"));
        // The program's own children write the lines: wait for them (bounded against a hang).
        for (int i = 0; i < 2000 && !both_said(err.so_far()); ++i)
            usleep(10000);
        said = err.text();
    }
    EXPECT_TRUE(both_said(said)) << said;
    EXPECT_EQ(zombie_children(), 0);
}

TEST(ChildProcess, AToolRunsInTheDirectoryItIsGivenOrNotAtAll) {
    TempDir dir;
    mkdir((dir / "there").c_str(), 0755);
    write_file(dir / "file", "x");
    int there = open((dir / "there").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int file = open((dir / "file").c_str(), O_PATH | O_CLOEXEC);
    ASSERT_GE(there, 0);
    ASSERT_GE(file, 0);
    // Renamed after it was opened: the descriptor, not the path, says where.
    ASSERT_EQ(rename((dir / "there").c_str(), (dir / "moved").c_str()), 0);
    tool_result in_dir = run_tool({"sh", "-c", "pwd >&2; : > made-here"}, there);
    EXPECT_TRUE(exited_with(in_dir.status, 0));
    EXPECT_EQ(in_dir.first_error_line, dir / "moved");
    EXPECT_TRUE(path_exists(dir / "moved/made-here"));
    // A descriptor that is no directory: the tool must not run anywhere else.
    tool_result refused = run_tool({"sh", "-c", ": > made-anywhere"}, file);
    EXPECT_TRUE(exited_with(refused.status, 127));
    EXPECT_EQ(refused.first_error_line,
              std::string("quorvel: cannot run sh: ") + strerror(ENOTDIR));
    EXPECT_FALSE(path_exists("made-anywhere"));
    close(there);
    close(file);
}
