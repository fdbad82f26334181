// The code of every menu command: the client value of each item of the main window's menus
// and of the Find results window's File menu, and the key of the dispatcher's table.
#pragma once

enum menu_code : int {
    menu_run = 101,
    menu_copy = 102,
    menu_move = 103,
    menu_delete = 104,
    menu_info = 105,
    menu_exit = 106,
    menu_find = 107,
    menu_smb_server = 300,
    menu_smb_add_share = 301,
    menu_smb_list_shares = 302,
    menu_nfs_server = 303,
    menu_dir_create = 400,
    menu_dir_goto = 401,
    menu_dir_home = 402,
    menu_dir_up = 403,
    menu_general_help = 1000,
    menu_about = 1002,
};
