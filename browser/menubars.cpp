/*
 * Builds the main window's menu bar. Each push button carries its menu code as client data, and
 * one callback, MenuCallback, dispatches every item. Every pulldown is created before the cascade
 * buttons, because a cascade names its menu through XmNsubMenuId when it is created. The Share
 * pulldown is always built, but its cascade is added only when the real user and group ids are
 * both 0. The Directory/Up item is kept in a global so other code can change its sensitivity.
 */
#include "browser/menubars.h"

#include "browser/main.h"
#include "browser/menucallback.h"
#include "browser/menucodes.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

#include <X11/keysym.h>

// Stays null until CreateMenuBar runs.
Widget dir_upone = nullptr;

namespace {

// A mnemonic is added only when one is given; here only Exit has one.
Widget menu_item(Widget menu, const char* name, const char* label, menu_code code,
                 KeySym mnemonic = NoSymbol) {
    ResourceList create_r;
    if (mnemonic != NoSymbol) create_r.add(XmNmnemonic, mnemonic);
    Widget item = create_r.create_managed(name, xmPushButtonWidgetClass, menu);
    // The code is packed into the client pointer and read back with client_int in MenuCallback.
    XtAddCallback(item, XmNactivateCallback, MenuCallback, int_client(code));
    XmStr text = XmStr::simple(label);
    ResourceList label_r;
    // Set after creation, so this label takes the place of any label string a resource file gives
    // the item.
    label_r.add(XmNlabelString, text.get()).set_on(item);
    return item;
}

void separator(Widget menu, const char* name) {
    XtManageChild(XmCreateSeparator(menu, const_cast<char*>(name), nullptr, 0));
}

Widget pulldown(Widget menubar, const char* name) {
    // Left unmanaged: the cascade that names it pops it up.
    return XmCreatePulldownMenu(menubar, const_cast<char*>(name), nullptr, 0);
}

// The cascade has no label set here, so the label shown is the toolkit's default taken from its
// widget name, such as "File" or "Directory".
Widget cascade(Widget menubar, const char* name, Widget submenu) {
    ResourceList r;
    r.add(XmNsubMenuId, submenu);
    return r.create_managed(name, xmCascadeButtonWidgetClass, menubar);
}

} // namespace

Widget CreateMenuBar(Widget parent) {
    Widget menubar = XmCreateMenuBar(parent, const_cast<char*>("menubar"), nullptr, 0);
    XtManageChild(menubar);

    Widget file_pulldown = pulldown(menubar, "file_pulldown");
    menu_item(file_pulldown, "file_run", "Run...", menu_run);
    menu_item(file_pulldown, "file_copy", "Copy", menu_copy);
    menu_item(file_pulldown, "file_move", "Move", menu_move);
    menu_item(file_pulldown, "file_delete", "Delete", menu_delete);
    menu_item(file_pulldown, "file_info", "Info", menu_info);
    menu_item(file_pulldown, "file_find", "Find...", menu_find);
    menu_item(file_pulldown, "file_exit", "Exit", menu_exit, XK_X);

    Widget dir_pulldown = pulldown(menubar, "dir_pulldown");
    menu_item(dir_pulldown, "dir_create", "Create...", menu_dir_create);
    separator(dir_pulldown, "dir_sep_1");
    menu_item(dir_pulldown, "dir_goto", "Goto...", menu_dir_goto);
    menu_item(dir_pulldown, "dir_home", "Home", menu_dir_home);
    dir_upone = menu_item(dir_pulldown, "dir_upone", "Up", menu_dir_up);

    // Built for everyone; reachable only through the Share cascade below.
    Widget share_pulldown = pulldown(menubar, "share_pulldown");
    menu_item(share_pulldown, "share_smb_addshare", "Add SMB share", menu_smb_add_share);
    menu_item(share_pulldown, "share_smb_listshares", "List SMB shares", menu_smb_list_shares);
    separator(share_pulldown, "share_sep_1");
    menu_item(share_pulldown, "share_smb_config", "SMB Server...", menu_smb_server);
    menu_item(share_pulldown, "share_nfs_config", "NFS Server...", menu_nfs_server);

    Widget help_pulldown = pulldown(menubar, "help_pulldown");
    menu_item(help_pulldown, "help_general", "General Help", menu_general_help);
    separator(help_pulldown, "help_sep");
    menu_item(help_pulldown, "help_about", "About...", menu_about);

    // The bar shows the cascades in the order they are created here.
    cascade(menubar, "File", file_pulldown);
    cascade(menubar, "Directory", dir_pulldown);
    // Both ids must be 0; a user with id 0 whose real group is not 0 gets no Share menu.
    if (local_uid == 0 && local_gid == 0) cascade(menubar, "Share", share_pulldown);
    Widget help = cascade(menubar, "Help", help_pulldown);
    ResourceList help_r;
    // The menu bar places its help widget at the right end of the bar.
    help_r.add(XmNmenuHelpWidget, help).set_on(menubar);
    return menubar;
}
