/*
 * Describes the icon area one line per child of fm_container by reading each child's Xt resources,
 * as the header declares. Icon gadgets also get their label text and a picture word from
 * picture_role. That word comes from comparing the pixmap with the program's four known pixmaps,
 * so two processes whose pixmap ids differ can still give equal trees. Other children get only
 * their name, managed state and geometry.
 */
#include "tests/gui/icon_tree.h"

#include "browser/filearea.h"
#include "browser/main.h"
#include "support/xmholders.h"

#include <X11/IntrinsicP.h>
#include <Xm/IconG.h>

namespace {

std::string picture_role(Pixmap p) {
    if (p == dir_xpm) return "folder";
    if (p == sdir_xpm) return "shared folder";
    if (p == file_xpm) return "file";
    if (p == lfile_xpm) return "link";
    // A pixmap that is none of the four is shown by its number.
    return "pixmap " + std::to_string(p);
}

} // namespace

std::vector<std::string> icon_tree() {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(fm_container, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::string> out;
    for (Cardinal i = 0; i < count; ++i) {
        Widget w = children[i];
        // A child whose destruction has begun can still be in the children list until Xt finishes
        // destroying it; it is left out, so the tree lists only icons that stay.
        if (w->core.being_destroyed) continue;
        std::string line = XtName(w);
        if (XmIsIconGadget(w)) {
            XmString label = nullptr;
            Pixmap picture = 0;
            XtVaGetValues(w, XmNlabelString, &label, XmNsmallIconPixmap, &picture, nullptr);
            line += " | " + xmstring_text(label) + " | " + picture_role(picture);
            // The label string obtained through XtVaGetValues is a copy owned here, so it is freed
            // once its text is read.
            if (label) XmStringFree(label);
        }
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
        line += std::string(" | ") + (XtIsManaged(w) ? "managed" : "unmanaged") + " " +
                std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                std::to_string(height);
        out.push_back(line);
    }
    return out;
}
