#include "browser/menubars.h"

#include "browser/main.h"
#include "browser/menucallback.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>

#include <X11/keysym.h>

Widget dir_upone = nullptr;

namespace {

Widget menu_item(Widget menu, const char* name, const char* label, int code,
                 KeySym mnemonic = NoSymbol) {
    ResourceList create_r;
    if (mnemonic != NoSymbol) create_r.add(XmNmnemonic, mnemonic);
    Widget item = create_r.create_managed(name, xmPushButtonWidgetClass, menu);
    XtAddCallback(item, XmNactivateCallback, MenuCallback, int_client(code));
    XmStr text = XmStr::simple(label);
    ResourceList label_r;
    label_r.add(XmNlabelString, text.get()).set_on(item);
    return item;
}

void separator(Widget menu, const char* name) {
    XtManageChild(XmCreateSeparator(menu, const_cast<char*>(name), nullptr, 0));
}

Widget pulldown(Widget menubar, const char* name) {
    return XmCreatePulldownMenu(menubar, const_cast<char*>(name), nullptr, 0);
}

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
    menu_item(file_pulldown, "file_run", "Run...", 101);
    menu_item(file_pulldown, "file_copy", "Copy", 102);
    menu_item(file_pulldown, "file_move", "Move", 103);
    menu_item(file_pulldown, "file_delete", "Delete", 104);
    menu_item(file_pulldown, "file_info", "Info", 105);
    menu_item(file_pulldown, "file_find", "Find...", 107);
    menu_item(file_pulldown, "file_exit", "Exit", 106, XK_X);

    Widget dir_pulldown = pulldown(menubar, "dir_pulldown");
    menu_item(dir_pulldown, "dir_create", "Create...", 400);
    separator(dir_pulldown, "dir_sep_1");
    menu_item(dir_pulldown, "dir_goto", "Goto...", 401);
    menu_item(dir_pulldown, "dir_home", "Home", 402);
    dir_upone = menu_item(dir_pulldown, "dir_upone", "Up", 403);

    // Built for everyone; reachable only through the Share cascade below.
    Widget share_pulldown = pulldown(menubar, "share_pulldown");
    menu_item(share_pulldown, "share_smb_addshare", "Add SMB share", 301);
    menu_item(share_pulldown, "share_smb_listshares", "List SMB shares", 302);
    separator(share_pulldown, "share_sep_1");
    menu_item(share_pulldown, "share_smb_config", "SMB Server...", 300);
    menu_item(share_pulldown, "share_nfs_config", "NFS Server...", 303);

    Widget help_pulldown = pulldown(menubar, "help_pulldown");
    menu_item(help_pulldown, "help_general", "General Help", 1000);
    separator(help_pulldown, "help_sep");
    menu_item(help_pulldown, "help_about", "About...", 1002);

    cascade(menubar, "File", file_pulldown);
    cascade(menubar, "Directory", dir_pulldown);
    if (local_uid == 0 && local_gid == 0) cascade(menubar, "Share", share_pulldown);
    Widget help = cascade(menubar, "Help", help_pulldown);
    ResourceList help_r;
    help_r.add(XmNmenuHelpWidget, help).set_on(menubar);
    return menubar;
}
