// A resource list for the toolkit's creation and set-values calls, the one way resources are
// given. Every value is widened to XtArgVal here, which a variable argument list would not do
// for an int, a Position or a Dimension; the list grows as needed, so one more resource can
// never overflow it.
#pragma once

#include <Xm/Xm.h>

#include <vector>

class ResourceList {
  public:
    template <typename T> ResourceList& add(const char* name, T value) {
        Arg a;
        XtSetArg(a, const_cast<char*>(name), value);
        args_.push_back(a);
        return *this;
    }
    // The place of a child of a bulletin board (or of any parent that leaves its children
    // where they are put): its x and y.
    ResourceList& at(Position x, Position y) { return add(XmNx, x).add(XmNy, y); }
    ResourceList& attach_form(const char* side) { return add(side, XmATTACH_FORM); }
    // The top row of a form: attached to the form's top, left and right.
    ResourceList& attach_form_top_row() {
        return attach_form(XmNtopAttachment)
            .attach_form(XmNleftAttachment)
            .attach_form(XmNrightAttachment);
    }
    // side is e.g. XmNleftAttachment; widget_resource the matching XmNleftWidget.
    ResourceList& attach_widget(const char* side, const char* widget_resource, Widget w) {
        add(side, XmATTACH_WIDGET);
        return add(widget_resource, w);
    }
    Arg* data() { return args_.data(); }
    Cardinal size() const { return static_cast<Cardinal>(args_.size()); }

    // XtSetValues of the whole list on `w`.
    void set_on(Widget w) { XtSetValues(w, args_.data(), size()); }
    // A managed widget of `widget_class` made with the whole list.
    Widget create_managed(const char* name, WidgetClass widget_class, Widget parent) {
        return XtCreateManagedWidget(name, widget_class, parent, args_.data(), size());
    }

  private:
    std::vector<Arg> args_;
};
