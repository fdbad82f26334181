// The Samba configuration model, as far as the rest of the program sees it.
#pragma once

// Loads the share configuration and notes whether the Samba server runs.
void scan_for_smb();

// 1 when the directory at `path` lies in a share, else 0.
int SMB_is_shared(const char* path);
