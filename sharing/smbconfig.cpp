#include "sharing/smbconfig.h"

// The share administration is not built yet: no configuration is loaded, and so no
// directory counts as shared.
void scan_for_smb() {}

int SMB_is_shared(const char*) {
    return 0;
}
