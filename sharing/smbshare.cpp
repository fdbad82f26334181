#include "sharing/smbshare.h"

// The SMB server dialog pulls its fields into the model here; until it exists there are
// no fields to pull.
void smb_get_actual() {}
