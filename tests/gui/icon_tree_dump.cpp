// A fresh process drawing one directory: icon_tree_dump DIR [SHARED_PATH] runs the
// program's start-up (which draws HOME), marks SHARED_PATH as a Samba share when given,
// draws DIR in the popped-up main window and prints icon_tree(), one line each. The tests
// of redraws that keep icons compare their own tree with it.
#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/main.h"
#include "smbmodel/smbconfig.h"
#include "tests/gui/icon_tree.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: icon_tree_dump DIR [SHARED_PATH]\n");
        return 2;
    }
    int xt_argc = 1;
    char* xt_argv[] = {argv[0], nullptr};
    fm_startup(xt_argc, xt_argv);
    XtPopup(top_level, XtGrabNone);
    if (argc > 2) {
        smb_share_params share;
        share.name = "dumped";
        share.path = argv[2];
        smb_all_shares.push_back(share);
        smb_n_shares = static_cast<int>(smb_all_shares.size());
    }
    load_dir(argv[1]);
    DrawFileArea();
    for (int round = 0; round < 5; ++round) {
        XSync(XtDisplay(top_level), False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
    for (const std::string& line : icon_tree())
        printf("%s\n", line.c_str());
    return 0;
}
