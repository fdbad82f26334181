// Which directories the Samba model shares: asked for every directory entry the file area
// draws, so the answer is cheap once the shares are known.
#pragma once

#include <string>
#include <string_view>

// 1 when `path` is the directory of a share (or /tmp with [tmp] configured), else 0.
// Both sides are compared as absolute paths, "." and ".." and repeated "/" resolved
// without asking the file system.
int SMB_is_shared(const char* path);
// `path` made absolute against the working directory and normalised as SMB_is_shared compares
// paths; empty when the working directory cannot be named.
std::string smb_normal_path(std::string_view path);
