// The rules of the Share menu that need no display: the NFS dialog's decision and its init
// script, the cleaning of the add-share fields, refusals, and removal from the share array.
#include <gtest/gtest.h> // first: the toolkit's headers define macros that break it

#include "sharing/nfs.h"

#include "support/childproc.h"
#include "tests/support/test_support.h"

#include <cstring>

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

TEST(InitScript, RunsDirectlyWithOneArgumentAndNoInput) {
    TempDir dir;
    std::string script = dir / "svc with blank";
    std::string log = dir / "log";
    // Records its argv and what its standard input is; reading stdin must not block.
    write_file(script,
               "#!/bin/sh\nprintf '%s|%s|%s|' \"$0\" \"$#\" \"$1\" >> '" + log +
                   "'\nreadlink /proc/self/fd/0 >> '" + log + "'\n",
               0755);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(run_init_script(script, "stop; touch pwned"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_file(log), script + "|1|stop; touch pwned|/dev/null\n");
    EXPECT_FALSE(path_exists("pwned"));
}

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
        testing::internal::CaptureStderr();
        EXPECT_FALSE(run_init_script(r.script, "start"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.expected);
    }
    EXPECT_EQ(zombie_children(), 0);
}
