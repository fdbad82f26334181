#include "browser/selection.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "browser/menucallback.h"

#include <Xm/Xm.h>

void fm_container_select(Widget, XtPointer, XtPointer) {
    std::string name;
    std::string text;
    if (!selected_icon_name(name) || name == ".")
        text = current_wd;
    else if (name == "..")
        text = getparent();
    else
        text = join_path(current_wd, name);
    XtVaSetValues(fm_textfield, XmNvalue, text.c_str(), nullptr);
}
