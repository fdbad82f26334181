// Compiled with the Samba model's include directories: its own headers and those of the
// support layer below are found.
#include "smbmodel/smbconfig.h"
#include "support/safefile.h"
