#include "browser/menucallback.h"

#include "browser/getdir.h"
#include "browser/selection.h"
#include "commands/dircmd.h"
#include "commands/filecmd.h"
#include "commands/findfile.h"
#include "commands/getinfo.h"
#include "messages/about.h"
#include "messages/helpsys.h"
#include "sharing/nfs.h"
#include "sharing/smbshare.h"
#include "support/paths.h"
#include "support/xmholders.h"

#include <cstdlib>
#include <string>

namespace {

struct menu_command {
    int code;
    void (*with_path)(const char* path); // with a selected item; null: as without one
    void (*without_path)();              // without a selected item; null: nothing
};

const menu_command menu_commands[] = {
    {101, RunSelectedFile, RunUnselectedFile},
    {102, CopyFile, [] { CopyFile(nullptr); }},
    {103, MoveFile, [] { MoveFile(nullptr); }},
    {104, DeleteFile, nullptr},
    {105, display_info, [] { display_info(current_wd.c_str()); }},
    {106, nullptr, [] { exit(0); }},
    {107, nullptr, FindFileDialog},
    {300, nullptr, SMB_server_config},
    {301, SMB_add_share, [] { SMB_add_share(nullptr); }},
    {302, nullptr, SMB_list_shares},
    {303, nullptr, nfs_server_config},
    {400, nullptr, dir_create_func},
    {401, nullptr, chdir_goto},
    {402, nullptr, chdir_home},
    {403, nullptr, chdir_up},
    {1000, nullptr, GeneralHelp},
    {1002, nullptr, HelpAbout},
};

} // namespace

void run_menu_command(int code, const char* path) {
    for (const menu_command& c : menu_commands) {
        if (c.code != code) continue;
        if (path && c.with_path)
            c.with_path(path);
        else if (c.without_path)
            c.without_path();
        return;
    }
}

void MenuCallback(Widget, XtPointer client, XtPointer) {
    std::string name;
    bool have_selection = selected_icon_name(name);
    // The plain join: a command on "." or ".." names the current directory followed by
    // "/." or "/..".
    std::string path = have_selection ? join_path(current_wd, name) : std::string();
    run_menu_command(client_int(client), have_selection ? path.c_str() : nullptr);
}
