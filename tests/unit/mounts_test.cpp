#include "support/mounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(MountPoints, WithinADirectoryAsTheKernelListsThem) {
    // Lines as /proc/self/mountinfo has them: the fifth field is the mount point, with a
    // blank, a tab, a line end and a backslash written in octal.
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "30 22 0:25 / /home/u/item rw - tmpfs tmpfs rw\n"
        "31 30 8:1 /other /home/u/item/sub rw - ext4 /dev/sda1 rw\n"
        "32 22 0:26 / /home/u/item-2 rw - tmpfs tmpfs rw\n"
        "33 22 0:27 / /home/u/itemx/a rw - tmpfs tmpfs rw\n"
        "34 22 0:28 / /home/u/with\\040blank/in\\011tab\\134back rw - tmpfs tmpfs rw\n"
        "35 22 0:29 / /home/u/new\\012line rw - tmpfs tmpfs rw\n"
        "broken line\n";
    struct row {
        std::string dir;
        std::vector<std::string> found;
    };
    const row rows[] = {
        {"/home/u/item", {"/home/u/item", "/home/u/item/sub"}},
        {"/home/u/item/sub", {"/home/u/item/sub"}},
        {"/home/u/ite", {}}, // a start of a name is no directory above it
        {"/home/u/with blank", {"/home/u/with blank/in\ttab\\back"}},
        {"/home/u/new\nline", {"/home/u/new\nline"}},
        {"/nowhere", {}},
    };
    for (const row& r : rows)
        EXPECT_EQ(mount_points_within(r.dir, mountinfo), r.found) << r.dir;
    EXPECT_EQ(mount_points_within("/", mountinfo).size(), 7u) << "everything lies below /";
}

TEST(MountPoints, ThisProcessSeesItsRoot) {
    std::vector<std::string> here = mount_points_within("/");
    EXPECT_NE(std::find(here.begin(), here.end(), "/"), here.end());
    EXPECT_NE(std::find(here.begin(), here.end(), "/proc"), here.end());
}
