#include "support/childproc.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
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
        EXPECT_TRUE(run_program("-starts with dash").started());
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
    EXPECT_TRUE(run_program(script).started());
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
    EXPECT_TRUE(run_program(script).started());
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

namespace {

// One way of running a waited-for tool: its wait status, and the first line of its error
// output where that way keeps one.
struct tool_way {
    const char* name;
    std::function<int(const std::vector<std::string>&, std::string*)> run;
    bool keeps_first_line;
};

int waited_from_the_start(const std::vector<std::string>& argv) {
    int pid = start_child(argv);
    if (pid < 0) return -1;
    int status = -1;
    // The child only has to exit; the bound ends a hang.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!child_ended(pid, status) && std::chrono::steady_clock::now() < give_up)
        usleep(1000);
    return status;
}

} // namespace

// Every way of running a tool starts it the same way: one that cannot be started is a child
// that says so once and exits with 127, whichever way ran it.
TEST(ChildProcess, AToolThatCannotStartIsToldOnceWhicheverWayRanIt) {
    TempDir dir;
    write_file(dir / "not executable", "#!/bin/sh\n", 0644);
    bool records_handed = false;
    auto no_records = [&](const std::string&) { records_handed = true; };
    const tool_way ways[] = {
        {"run_and_wait", [](auto& argv, std::string*) { return run_and_wait(argv); }, false},
        {"start_child", [](auto& argv, std::string*) { return waited_from_the_start(argv); },
         false},
        {"run_tool",
         [](auto& argv, std::string* line) {
             tool_result r = run_tool(argv);
             *line = r.first_error_line;
             return r.status;
         },
         true},
        {"run_and_read_records",
         [&](auto& argv, std::string*) { return run_and_read_records(argv, '\0', no_records); },
         false},
        {"run_and_read_records_and_errors",
         [&](auto& argv, std::string* line) {
             tool_result r = run_and_read_records_and_errors(argv, '\0', no_records);
             *line = r.first_error_line;
             return r.status;
         },
         true},
        {"run_and_read_lines",
         [&](auto& argv, std::string*) { return run_and_read_lines(argv, no_records); }, false},
    };
    for (const std::string& tool : {std::string("/no/such/tool"), dir / "not executable"}) {
        for (const tool_way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + " of " + tool);
            std::string line, said;
            int status;
            {
                StderrCapture err;
                status = way.run({tool, "an argument"}, &line);
                said = err.text();
            }
            EXPECT_TRUE(exited_with(status, 127)) << describe_failure(status);
            EXPECT_EQ(said, "quorvel: cannot start " + tool + "\n");
            if (way.keeps_first_line) {
                EXPECT_EQ(line, "quorvel: cannot start " + tool);
            }
        }
    }
    EXPECT_FALSE(records_handed);
    EXPECT_EQ(zombie_children(), 0);
}

// The exec happens in the grandchild, after the fork that lets the program run on its own:
// its failure must still reach the caller, which shows it to the user.
TEST(ChildProcess, ABackgroundStartThatFailsTellsWhyAndSaysSoOnStandardError) {
    TempDir dir;
    mkdir((dir / "a directory").c_str(), 0755);
    struct row {
        const char* name;
        const char* content; // null: nothing made
        mode_t mode;
        int error;
    };
    const row rows[] = {
        {"plain file", "x", 0644, EACCES},
        {"text without a first line", "just words\n", 0755, ENOEXEC},
        {"script of a missing interpreter", "#!/no/such/interpreter\n", 0755, ENOENT},
        {"missing", nullptr, 0, ENOENT},
        {"a directory", nullptr, 0, EACCES},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string path = dir / r.name;
        if (r.content) write_file(path, r.content, r.mode);
        program_start start;
        std::string said;
        {
            StderrCapture err;
            start = run_program(path);
            said = err.text();
        }
        EXPECT_FALSE(start.started());
        EXPECT_EQ(start.error, r.error) << strerror(start.error);
        EXPECT_EQ(said, "quorvel: cannot run " + path + ": " + strerror(r.error) + "\n");
    }
    EXPECT_EQ(zombie_children(), 0);
}

TEST(ChildProcess, RecordsAndTheFirstErrorLineAreReadTogether) {
    // More on standard error than a pipe holds, before anything on standard output: a reader
    // that read one pipe to its end first would wait for ever on the full other one.
    std::string script = "i=0; while [ $i -lt 3000 ]; do echo \"complaint $i of many words\" >&2; "
                         "i=$((i+1)); done; printf 'one\\0two'";
    std::vector<std::string> records;
    tool_result result;
    std::string said;
    alarm(60);
    {
        StderrCapture err;
        result =
            run_and_read_records_and_errors({"sh", "-c", script + "; exit 2"}, '\0',
                                            [&](const std::string& r) { records.push_back(r); });
        said = err.text();
    }
    alarm(0);
    EXPECT_TRUE(exited_with(result.status, 2));
    EXPECT_EQ(records, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(result.first_error_line, "complaint 0 of many words");
    EXPECT_GT(said.size(), 65536u) << "the whole error output still reaches ours";
    EXPECT_EQ(said.rfind("complaint 2999 of many words\n"), said.size() - 29);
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
