/*
 * Checks, through a table of cases, how IsReadable, IsWritable and IsExecutable judge a stat
 * record against the ids held in your_uid and your_gid, and that GetUserInfo fills those two
 * globals from the process's real ids. Each case sets both globals before building its stat
 * record, so the three checks read that shared state rather than any argument. The last test
 * leaves the globals set to the real ids.
 */
#include "browser/permission.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the user and group doing the check, then the item's mode, owner and group.
struct permission_case {
    const char* what;
    uid_t user;
    gid_t group;
    mode_t mode;
    uid_t owner;
    gid_t item_group;
    // Expected results as 1 or 0, compared for equality with what each check returns.
    int readable, writable, executable;
};

constexpr uid_t me = 1000, other = 2000;
constexpr gid_t my_group = 100, other_group = 200;

// As the rows expect: uid 0 gets all three whatever the bits; otherwise owner bits count for the
// owner, group bits only when the item's group is the real gid, and others bits always, so an
// owner can read through 0004; execute is never granted without read.
const permission_case cases[] = {
    {"root is granted mode 0000", 0, 0, 0000, other, other_group, 1, 1, 1},
    {"root runs a file without execute bits", 0, 50, 0644, other, other_group, 1, 1, 1},
    {"owner of 0044 reads through the others bit", me, my_group, 0044, me, other_group, 1, 0, 0},
    {"0711 of another: unreadable, so not executable", me, my_group, 0711, other, other_group, 0, 0,
     0},
    {"0750 of another in a group that is not the real one", me, my_group, 0750, other, other_group,
     0, 0, 0},
    {"0755 of another", me, my_group, 0755, other, other_group, 1, 0, 1},
    {"0600 of the user", me, my_group, 0600, me, other_group, 1, 1, 0},
    {"0070 of the user in the real group: group bits grant the owner", me, my_group, 0070, me,
     my_group, 1, 1, 1},
    {"real group 0 is no privilege", me, 0, 0700, other, 0, 0, 0, 0},
    {"group bits for a member of the real group", me, my_group, 0050, other, my_group, 1, 0, 1},
    {"others write only", me, my_group, 0002, other, other_group, 0, 1, 0},
    {"owner without owner bits, group bits for another group", me, my_group, 0070, me, other_group,
     0, 0, 0},
    {"execute bit without read for the owner", me, my_group, 0100, me, other_group, 0, 0, 0},
    {"file-type and special bits play no part", me, my_group, S_IFREG | S_ISUID | S_ISVTX | 0004,
     other, other_group, 1, 0, 0},
};

} // namespace

TEST(PermissionRule, TableOfCases) {
    for (const permission_case& c : cases) {
        SCOPED_TRACE(c.what);
        your_uid = c.user;
        your_gid = c.group;
        // Value-initialized so every field but the three set below is zero.
        struct stat st {};
        st.st_mode = c.mode;
        st.st_uid = c.owner;
        st.st_gid = c.item_group;
        EXPECT_EQ(IsReadable(st), c.readable);
        EXPECT_EQ(IsWritable(st), c.writable);
        EXPECT_EQ(IsExecutable(st), c.executable);
    }
}

// The ids are preset first, so matching getuid() and getgid() afterwards shows that GetUserInfo
// wrote them.
TEST(PermissionRule, GetUserInfoRecordsTheRealIds) {
    your_uid = 12345;
    your_gid = 54321;
    GetUserInfo();
    EXPECT_EQ(your_uid, getuid());
    EXPECT_EQ(your_gid, getgid());
}
