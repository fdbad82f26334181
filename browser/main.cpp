#include "browser/main.h"

#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/menubars.h"
#include "browser/openfile.h"
#include "browser/permission.h"
#include "browser/selection.h"
#include "commands/findfile.h"
#include "sharing/smbconfig.h"
#include "support/xmholders.h"

#include <Xm/Container.h>
#include <Xm/MainW.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <unistd.h>

XtAppContext app = nullptr;
Widget top_level = nullptr;
Widget fm_scroll1 = nullptr;
Widget fm_textfield = nullptr;
Widget fm_container = nullptr;
const char* home_dir = nullptr;
uid_t local_uid = 0;
gid_t local_gid = 0;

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

void ContainerResizeCB(Widget, XtPointer, XtPointer) {
    Dimension sw_width = 0, sw_height = 0, c_width = 0, c_height = 0;
    XtVaGetValues(fm_scroll1, XmNwidth, &sw_width, XmNheight, &sw_height, nullptr);
    XtVaGetValues(fm_container, XmNwidth, &c_width, XmNheight, &c_height, nullptr);
    if (c_width < sw_width) XtVaSetValues(fm_container, XmNwidth, sw_width, nullptr);
    if (c_height < sw_height) XtVaSetValues(fm_container, XmNheight, sw_height, nullptr);
}

void fm_startup(int& argc, char** argv) {
    home_dir = getenv("HOME");
    local_uid = getuid();
    local_gid = getgid();

    top_level =
        XtVaAppInitialize(&app, "XmOstrelFM", nullptr, 0, &argc, argv, fallback_resources, nullptr);

    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNwidth, 600), ++n;
    XtSetArg(args[n], XmNheight, 450), ++n;
    Widget main_window =
        XmCreateMainWindow(top_level, const_cast<char*>("fm_main_window"), args, n);
    XtManageChild(main_window);

    Widget menubar = CreateMenuBar(main_window);

    n = 0;
    XtSetArg(args[n], XmNscrollingPolicy, XmAUTOMATIC), ++n;
    fm_scroll1 = XmCreateScrolledWindow(main_window, const_cast<char*>("fm_scroll1"), args, n);
    XtManageChild(fm_scroll1);

    fm_textfield = XmCreateTextField(main_window, const_cast<char*>("fm_textfield"), nullptr, 0);
    XtManageChild(fm_textfield);
    XtAddCallback(fm_textfield, XmNactivateCallback, fm_openitem, int_client(open_from_path_field));

    n = 0;
    XtSetArg(args[n], XmNlayoutType, XmSPATIAL), ++n;
    XtSetArg(args[n], XmNselectionPolicy, XmSINGLE_SELECT), ++n;
    XtSetArg(args[n], XmNwidth, 600), ++n;
    XtSetArg(args[n], XmNheight, 450), ++n;
    fm_container = XmCreateContainer(fm_scroll1, const_cast<char*>("fm_container"), args, n);
    XtManageChild(fm_container);
    XtAddCallback(fm_container, XmNselectionCallback, fm_container_select, nullptr);
    XtAddCallback(fm_container, XmNdefaultActionCallback, fm_openitem, nullptr);
    XtAddCallback(fm_container, XmNdestinationCallback, FindFileTransfer, nullptr);

    XmMainWindowSetAreas(main_window, menubar, fm_textfield, nullptr, nullptr, fm_scroll1);

    allocate_dir_list();
    GetUserInfo();
    load_dir(home_dir);
    DrawFileArea();
    scan_for_smb();

    XtRealizeWidget(top_level);
    XtAddCallback(XtParent(fm_container), XmNresizeCallback, ContainerResizeCB, nullptr);
}
