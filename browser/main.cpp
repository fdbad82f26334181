/*
 * Runs the program's start-up and holds the main window's widgets for the rest of the program.
 * fm_startup first settles the home directory the toolkit will keep, then records HOME and the
 * real ids. Next it starts the toolkit with the fallback resources and builds a main window with
 * the menu bar, the path field and a scrolled, spatial icon area. It then lists and draws the home
 * directory and scans for SMB shares. Only after the window is realised is the resize callback
 * attached, and it is called once by hand so the icon area fits the window's real size.
 */
#include "browser/main.h"

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/menubars.h"
#include "browser/menucallback.h"
#include "browser/openfile.h"
#include "browser/permission.h"
#include "browser/selection.h"
#include "commands/findfile.h"
#include "smbmodel/smbconfig.h"
#include "support/process.h"
#include "support/resourcelist.h"
#include "support/toolkit_locale.h"
#include "support/wmprops.h"
#include "support/xerrors.h"
#include "support/xmholders.h"

#include <Xm/Container.h>
#include <Xm/MainW.h>
#include <Xm/Protocols.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <Xm/XmP.h>

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

Widget fm_scroll1 = nullptr;
Widget fm_textfield = nullptr;
Widget fm_container = nullptr;
// Read after settle_toolkit_home, which has put HOME back, so this is the user's own value and not
// the one handed to the toolkit.
const char* home_dir = nullptr;
// The real ids from getuid and getgid, not the effective ones; the menu bar tests them for the
// Share menu.
uid_t local_uid = 0;
gid_t local_gid = 0;

// Used only where no resource file sets these values; Xt needs the list to end with the null
// entry, and String is a non-const char pointer, hence the casts.
String fallback_resources[] = {
    const_cast<char*>("XmOstrelFM*fontList: -*-helvetica-bold-r-*-*-14-*-*-*-*-*-*-*"),
    const_cast<char*>("XmOstrelFM*SMB_page*fontList: -*-helvetica-bold-r-*-*-12-*-*-*-*-*-*-*"),
    const_cast<char*>("XmOstrelFM*ghelp*fontList: -*-helvetica-medium-r-*-*-14-*-*-*-*-*-*-*"),
    const_cast<char*>("XmOstrelFM*fm_textfield*background: white"),
    const_cast<char*>("XmOstrelFM*fm_textfield*foreground: black"),
    const_cast<char*>("XmOstrelFM*fm_container*background: white"),
    const_cast<char*>("XmOstrelFM*fm_container*foreground: black"),
    const_cast<char*>("XmOstrelFM*source_tf*background: white"),
    const_cast<char*>("XmOstrelFM*dest_tf*background: white"),
    const_cast<char*>("XmOstrelFM*smb_g_t1*background: white"),
    const_cast<char*>("XmOstrelFM*smb_add*background: white"),
    const_cast<char*>("XmOstrelFM*smb_list*background: white"),
    const_cast<char*>("XmOstrelFM*goto_tf*background: white"),
    const_cast<char*>("XmOstrelFM*dir_c_tf*background: white"),
    const_cast<char*>("XmOstrelFM*find_tf*background: white"),
    const_cast<char*>("XmOstrelFM*f_slist*background: white"),
    const_cast<char*>("XmOstrelFM*ghelp*background: white"),
    nullptr,
};

// Ignores all three arguments, so it can also be called directly with nulls.
void ContainerResizeCB(Widget, XtPointer, XtPointer) {
    fit_icon_area();
}

void settle_toolkit_home() {
    const char* home = getenv("HOME");
    // An unset HOME, or one shorter than the limit, is left as it is.
    if (!home || strlen(home) < toolkit_home_limit) return;
    // Copied because the setenv calls below may replace the storage that getenv's pointer refers
    // to.
    std::string kept = home;
    const passwd* pw = getpwuid(getuid());
    // Without a password entry, or with a home there that is too long as well, the toolkit gets
    // "/".
    bool usable = pw && pw->pw_dir && strlen(pw->pw_dir) < toolkit_home_limit;
    setenv("HOME", usable ? pw->pw_dir : "/", 1);
    // Must come between the two setenv calls, while HOME holds the short value.
    XmeGetHomeDirName(); // read once and kept by the toolkit from here on
    setenv("HOME", kept.c_str(), 1);
}

void fm_startup(int& argc, char** argv) {
    settle_toolkit_home();
    home_dir = getenv("HOME");
    local_uid = getuid();
    local_gid = getgid();

    set_toolkit_language();
    top_level =
        XtVaAppInitialize(&app, "XmOstrelFM", nullptr, 0, &argc, argv, fallback_resources, nullptr);
    set_close_on_exec(ConnectionNumber(XtDisplay(top_level))); // no child gets the X connection
    fonts_as_font_sets(XtDisplay(top_level));
    install_x_error_handler();
    follow_destroyed_windows(XtDisplay(top_level));
    mark_own_windows(XtDisplay(top_level));

    ResourceList main_r;
    main_r.add(XmNwidth, 600).add(XmNheight, 450);
    Widget main_window = XmCreateMainWindow(top_level, const_cast<char*>("fm_main_window"),
                                            main_r.data(), main_r.size());
    XtManageChild(main_window);

    Widget menubar = CreateMenuBar(main_window);

    ResourceList scroll_r;
    // With XmAUTOMATIC the scrolled window makes its own clip window and scroll bars and shows the
    // bars only when the work area passes the view.
    scroll_r.add(XmNscrollingPolicy, XmAUTOMATIC);
    fm_scroll1 = XmCreateScrolledWindow(main_window, const_cast<char*>("fm_scroll1"),
                                        scroll_r.data(), scroll_r.size());
    XtManageChild(fm_scroll1);

    fm_textfield = XmCreateTextField(main_window, const_cast<char*>("fm_textfield"), nullptr, 0);
    XtManageChild(fm_textfield);
    // The client value makes fm_openitem take its path from this field rather than from the
    // selected icon.
    XtAddCallback(fm_textfield, XmNactivateCallback, fm_openitem, int_client(open_from_path_field));

    ResourceList container_r;
    // Spatial layout lets icons stand at positions the program chooses, which plan_layout needs
    // when it does not use a grid.
    container_r.add(XmNlayoutType, XmSPATIAL)
        .add(XmNselectionPolicy, XmSINGLE_SELECT)
        .add(XmNwidth, 600)
        .add(XmNheight, 450);
    fm_container = XmCreateContainer(fm_scroll1, const_cast<char*>("fm_container"),
                                     container_r.data(), container_r.size());
    XtManageChild(fm_container);
    XtAddCallback(fm_container, XmNselectionCallback, fm_container_select, nullptr);
    // Null client: a double-click opens the selected icon.
    XtAddCallback(fm_container, XmNdefaultActionCallback, fm_openitem, nullptr);
    XtAddCallback(fm_container, XmNdestinationCallback, FindFileTransfer, nullptr);

    XmMainWindowSetAreas(main_window, menubar, fm_textfield, nullptr, nullptr, fm_scroll1);

    allocate_dir_list();
    // Records the real ids that IsReadable, IsWritable and IsExecutable test.
    GetUserInfo();
    load_dir(home_dir);
    DrawFileArea();
    scan_for_smb();

    // The window manager's close ends the program as File/Exit does, not by the toolkit.
    ResourceList().add(XmNdeleteResponse, XmDO_NOTHING).set_on(top_level);
    // Routes the window manager's close through fm_close_CB, and so through fm_exit, in the same
    // way as File/Exit.
    XmAddWMProtocolCallback(
        top_level, XmInternAtom(XtDisplay(top_level), const_cast<char*>("WM_DELETE_WINDOW"), False),
        fm_close_CB, nullptr);
    // Realised before the calls below, which work on the window that realising creates.
    XtRealizeWidget(top_level);
    watch_main_window(top_level);
    utf8_window_name(top_level);
    // The container's parent is the scrolled window's clip window, whose size is the space offered
    // to the icons.
    XtAddCallback(XtParent(fm_container), XmNresizeCallback, ContainerResizeCB, nullptr);
    ContainerResizeCB(nullptr, nullptr, nullptr); // the window's real size is known now
}
