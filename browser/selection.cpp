#include "browser/selection.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "support/resourcelist.h"

#include <Xm/Container.h>
#include <Xm/Xm.h>

bool selected_icon_name(std::string& name) {
    WidgetList selected = nullptr;
    int count = 0;
    XtVaGetValues(fm_container, XmNselectedObjects, &selected, XmNselectedObjectCount, &count,
                  nullptr);
    // The container hands out a fresh copy of its selection list on every read.
    bool have = count > 0 && selected;
    if (have) name = XtName(selected[0]);
    XtFree(reinterpret_cast<char*>(selected));
    return have;
}

std::string item_path(const std::string& name) {
    if (name == ".") return current_wd;
    if (name == "..") return getparent();
    return join_path(current_wd, name);
}

void fm_container_select(Widget, XtPointer, XtPointer) {
    std::string name;
    std::string text = selected_icon_name(name) ? item_path(name) : current_wd;
    ResourceList r;
    r.add(XmNvalue, text.c_str()).set_on(fm_textfield);
}
