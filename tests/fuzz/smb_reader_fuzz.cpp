// libFuzzer target for the configuration reader: any bytes at all must load without a
// crash or a hang, leave a consistent model, and give a file that reads back to itself.
#include "smbmodel/smbconfig.h"
#include "smbmodel/smbquery.h"
#include "smbmodel/smbwrite.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    smb_reset_model();
    smb_parse_config(std::string_view(reinterpret_cast<const char*>(data), size));
    if (smb_n_shares != static_cast<int>(smb_all_shares.size())) abort();
    for (const smb_share_params& s : smb_all_shares) {
        SMB_is_shared(s.path.c_str());
        if (s.name.empty() || smb_reserved_name(s.name)) abort();
    }
    SMB_is_shared("/tmp");

    // What the writer makes of any model the reader built, the reader takes back unchanged.
    std::string written = smb_config_text();
    smb_reset_model();
    smb_parse_config(written);
    if (smb_config_text() != written) {
        fprintf(stderr, "written file does not read back as itself:\n%s", written.c_str());
        abort();
    }
    return 0;
}
