#include "browser/filearea.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/menubars.h"
#include "icons/browser_icons.h"
#include "icons/xpm_pixmap.h"
#include "sharing/smbconfig.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/Container.h>
#include <Xm/IconG.h>

Pixmap dir_xpm = 0, sdir_xpm = 0, file_xpm = 0, lfile_xpm = 0;
std::vector<Widget> file_icons;
int old_fp = 0;

namespace {

void make_pictures() {
    dir_xpm = xpm_to_pixmap(folder_xpm);
    file_xpm = xpm_to_pixmap(sm_file_xpm);
    lfile_xpm = xpm_to_pixmap(linkfile_xpm);
    sdir_xpm = xpm_to_pixmap(sfolder_xpm);
}

void remove_old_icons() {
    std::vector<Widget> old;
    old.reserve(static_cast<size_t>(old_fp));
    for (int i = 0; i < old_fp && i < static_cast<int>(file_icons.size()); ++i)
        if (file_icons[static_cast<size_t>(i)]) old.push_back(file_icons[static_cast<size_t>(i)]);
    if (old.empty()) return;
    XtUnmanageChildren(old.data(), static_cast<Cardinal>(old.size()));
    for (Widget w : old)
        XtDestroyWidget(w);
}

// Made unmanaged: the container relays out on every managed insertion, so the icons are
// managed together in one call once all exist.
Widget make_icon(const std::string& name, Pixmap picture) {
    XmStr label = XmStr::simple(name);
    ResourceList r;
    r.add(XmNlabelString, label.get())
        .add(XmNviewType, XmSMALL_ICON)
        .add(XmNshadowThickness, 0)
        .add(XmNsmallIconPixmap, picture);
    return XtCreateWidget(name.c_str(), xmIconGadgetClass, fm_container, r.data(), r.size());
}

} // namespace

void DrawFileArea() {
    if (!dir_xpm) make_pictures();
    if (dir_upone) XtSetSensitive(dir_upone, current_wd == "/" ? False : True);

    // While the icons change, the icon area is unmapped: every gadget the container places
    // would otherwise clear its rectangle and queue an exposure, and thousands of those cost
    // more to handle than the drawing itself. Mapping it again exposes it once.
    bool hide = XtIsRealized(fm_container);
    if (hide) XtUnmapWidget(fm_container);

    remove_old_icons();
    file_icons.assign(static_cast<size_t>(fileptr), nullptr);
    old_fp = fileptr;

    bool at_root = current_wd == "/";
    std::vector<Widget> made;
    made.reserve(static_cast<size_t>(fileptr));
    for (int i = 0; i < fileptr; ++i) {
        const dirlist_entry& e = files[static_cast<size_t>(i)];
        if (e.kind != entry_directory) continue;
        if (at_root && e.name == "..") continue;
        std::string full = join_path(current_wd, e.name);
        Pixmap picture = SMB_is_shared(full.c_str()) ? sdir_xpm : dir_xpm;
        Widget icon = make_icon(e.name, picture);
        file_icons[static_cast<size_t>(i)] = icon;
        made.push_back(icon);
    }
    for (int i = 0; i < fileptr; ++i) {
        const dirlist_entry& e = files[static_cast<size_t>(i)];
        if (e.kind != entry_other && e.kind != entry_link) continue;
        Widget icon = make_icon(e.name, e.kind == entry_link ? lfile_xpm : file_xpm);
        file_icons[static_cast<size_t>(i)] = icon;
        made.push_back(icon);
    }
    if (!made.empty()) XtManageChildren(made.data(), static_cast<Cardinal>(made.size()));

    XmContainerRelayout(fm_container);
    ContainerResizeCB(nullptr, nullptr, nullptr);
    if (hide) XtMapWidget(fm_container);
}
