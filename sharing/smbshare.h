// The SMB server dialog.
#pragma once

// Copies the SMB server dialog's fields into the share model; called by
// write_smb_config(0) before the model is written.
void smb_get_actual();
