/*
 * Dispatches every menu item through one table. MenuCallback reads the single selected icon, if
 * there is one, and joins its name to current_wd. It then passes the menu code and that path, or
 * null, to run_menu_command. run_menu_command finds the code's row and calls the entry that takes
 * a path or the one that does not. fm_exit is the single way out for both File/Exit and the
 * window's close.
 */
#include "browser/menucallback.h"

#include "browser/getdir.h"
#include "browser/menucodes.h"
#include "browser/selection.h"
#include "commands/dircmd.h"
#include "commands/filecmd.h"
#include "commands/findfile.h"
#include "commands/getinfo.h"
#include "messages/about.h"
#include "messages/helpsys.h"
#include "sharing/nfs.h"
#include "sharing/smbrestart.h"
#include "sharing/smbserver.h"
#include "sharing/smbshare.h"
#include "support/paths.h"
#include "support/xmholders.h"

#include <cstdlib>
#include <string>

// When smb_end_after_restart returns true, this returns without exiting and the program goes on.
void fm_exit() {
    // A Samba restart between its stop and its start would leave the server stopped.
    if (!smb_end_after_restart()) exit(0);
}

void fm_close_CB(Widget, XtPointer, XtPointer) {
    fm_exit();
}

namespace {

// A command that has no path entry runs its path-free entry even when an icon is selected.
struct menu_command {
    menu_code code;
    void (*with_path)(const char* path); // with a selected item; null: as without one
    void (*without_path)();              // without a selected item; null: nothing
};

// The lambdas capture nothing, so they convert to the plain function pointers the fields hold.
// Each code appears once here, so the first match is the only one.
const menu_command menu_commands[] = {
    {menu_run, RunSelectedFile, RunUnselectedFile},
    {menu_copy, CopyFile, [] { CopyFile(nullptr); }},
    {menu_move, MoveFile, [] { MoveFile(nullptr); }},
    {menu_delete, DeleteFile, nullptr},
    {menu_info, display_info, [] { display_info(current_wd.c_str()); }},
    {menu_exit, nullptr, fm_exit},
    {menu_find, nullptr, FindFileDialog},
    {menu_smb_server, nullptr, SMB_server_config},
    {menu_smb_add_share, SMB_add_share, [] { SMB_add_share(nullptr); }},
    {menu_smb_list_shares, nullptr, SMB_list_shares},
    {menu_nfs_server, nullptr, nfs_server_config},
    {menu_dir_create, nullptr, dir_create_func},
    {menu_dir_goto, nullptr, chdir_goto},
    {menu_dir_home, nullptr, chdir_home},
    {menu_dir_up, nullptr, chdir_up},
    {menu_general_help, nullptr, GeneralHelp},
    {menu_about, nullptr, HelpAbout},
};

} // namespace

void run_menu_command(int code, const char* path) {
    for (const menu_command& c : menu_commands) {
        if (c.code != code) continue;
        // With a path but no path entry, this falls through to the entry that takes none; for
        // example, Find ignores the selection.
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
    // The path string lives until the call returns, so the pointer passed stays valid throughout.
    run_menu_command(client_int(client), have_selection ? path.c_str() : nullptr);
}
