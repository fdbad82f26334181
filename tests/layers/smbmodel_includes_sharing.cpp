// Compiled with the Samba model's include directories: a header of the Share dialogs, a
// layer above, must not be found.
#include "sharing/smbshare.h"
