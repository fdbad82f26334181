// Which file systems are mounted where, as the kernel lists them for this process.
#pragma once

#include <string>
#include <vector>

// The mount points listed in `mountinfo` (the text of /proc/self/mountinfo) that are
// `dir` itself or lie below it, in the order listed, each unescaped ("\040" a blank and
// so on). `dir` is a full path without a trailing "/".
std::vector<std::string> mount_points_within(const std::string& dir, const std::string& mountinfo);

// The same for this process now; empty when the list cannot be read.
std::vector<std::string> mount_points_within(const std::string& dir);
