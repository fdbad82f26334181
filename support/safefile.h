// Replacing a file so that its path names the old contents or the new ones at every moment,
// never a half-written file and never nothing.
#pragma once

#include <string>
#include <string_view>

// Follows `path` through symbolic links to the file they end in (which need not exist).
// False, with errno, when that cannot be told (ELOOP after 40 links).
bool final_target(const std::string& path, std::string& out);

// Replaces the file that `target` leads to (links stay links) with `data`, the old file kept
// as `backup`. The new file gets the old one's owner and mode, is on disk before it takes the
// old one's place in one rename, and the directories are synced after; the earlier backup is
// replaced only once the new file is in place. On failure the target and the backup are as
// they were, no temporary is left, and `reason` says what went wrong ("cannot write TARGET: ..." or
// "cannot keep BACKUP: ...").
bool replace_file_keeping_backup(const std::string& target, const std::string& backup,
                                 std::string_view data, std::string& reason);
