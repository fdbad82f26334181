#include "commands/getinfo.h"

#include "browser/permission.h"
#include "commands/permission_toggles.h"
#include "icons/infobig_xpm.h"
#include "icons/xpm_pixmap.h"
#include "messages/errormsg.h"
#include "messages/help_texts.h"
#include "messages/helpsys.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/visible.h"
#include "support/xmholders.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <cstdint>
#include <cstdio>

Pixmap infopix = 0;

std::string info_name_text(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return path + "\n[Directory]";
    return path + "\nSize: " + std::to_string(static_cast<long long>(st.st_size)) + " bytes";
}

std::string info_owner_text(const struct stat& st, const struct passwd* pw) {
    std::string uid = std::to_string(static_cast<unsigned long>(st.st_uid));
    std::string gid = std::to_string(static_cast<unsigned long>(st.st_gid));
    if (!pw) return "Owner's UID " + uid + " - Unknown UID!\nOwner's Group ID: " + gid;
    // The account database is anybody's text: shown as names are.
    std::string full_name = visible_path(pw->pw_gecos ? pw->pw_gecos : "");
    std::string login = visible_path(pw->pw_name ? pw->pw_name : "");
    return "Owner: " + full_name + " (" + login + ")\nOwner's UID: " + uid +
           "\nOwner's Group ID: " + gid;
}

std::string info_permissions_text(mode_t mode) {
    char octal[16];
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode & 0177777));
    return std::string("Permissions: ") + octal + "d";
}

namespace {

// One row of the window: a row-column with the class's heading and its read, write and
// execute toggles. Made unmanaged and managed once its heading and toggles stand, so it lays
// out once.
Widget make_row(Widget form, const permission_class& cls, Widget left, bool right_to_form,
                Widget top, mode_t mode) {
    ResourceList r;
    r.add(XmNorientation, XmVERTICAL).attach_widget(XmNtopAttachment, XmNtopWidget, top);
    if (left)
        r.attach_widget(XmNleftAttachment, XmNleftWidget, left);
    else
        r.attach_form(XmNleftAttachment);
    if (right_to_form) r.attach_form(XmNrightAttachment);
    Widget rc = XmCreateRowColumn(form, const_cast<char*>(cls.rc_name), r.data(), r.size());
    add_permission_toggles(rc, cls, mode);
    XtManageChild(rc);
    return rc;
}

Widget make_label(const char* name, Widget form, ResourceList& r) {
    return r.create_managed(name, xmLabelWidgetClass, form);
}

// A label across the whole width of the form, below `above`.
Widget label_below(const char* name, Widget form, XmString text, Widget above) {
    ResourceList r;
    r.add(XmNlabelString, text)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment)
        .attach_widget(XmNtopAttachment, XmNtopWidget, above);
    return make_label(name, form, r);
}

Dimension dimension_of(Widget w, const char* resource) {
    Dimension d = 0;
    XtVaGetValues(w, resource, &d, nullptr);
    return d;
}

// The name text as the window can show it whole: the path on as many lines as the room
// beside the picture needs. The label stays 30 pixels high for the usual two lines; one
// that needs more lines gets the whole height they take.
void fit_name_text(Widget name_w, Widget pix, Dimension window_width, const std::string& text) {
    XmRenderTable fonts = nullptr;
    XtVaGetValues(name_w, XmNrenderTable, &fonts, nullptr);
    if (!fonts) return;
    Dimension frame = dimension_of(name_w, XmNshadowThickness) +
                      dimension_of(name_w, XmNhighlightThickness) +
                      dimension_of(name_w, XmNmarginWidth);
    int room = window_width - dimension_of(pix, XmNwidth) - 2 * frame -
               dimension_of(name_w, XmNmarginLeft) - dimension_of(name_w, XmNmarginRight);
    if (room < 1) room = 1;
    std::string wrapped = wrap_to_width(text, fonts, static_cast<Dimension>(room));
    if (wrapped == text) return;
    XmStr lines = XmStr::lines(wrapped);
    Dimension vertical = dimension_of(name_w, XmNshadowThickness) +
                         dimension_of(name_w, XmNhighlightThickness) +
                         dimension_of(name_w, XmNmarginHeight);
    int needed = XmStringHeight(fonts, lines) + 2 * vertical + dimension_of(name_w, XmNmarginTop) +
                 dimension_of(name_w, XmNmarginBottom);
    ResourceList r;
    r.add(XmNlabelString, lines.get()).add(XmNheight, needed > 30 ? needed : 30).set_on(name_w);
}

} // namespace

void display_info(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) {
        NoCanDo(warn_does_not_exist);
        return;
    }
    const struct passwd* pw = getpwuid(st.st_uid);
    // Shown marked: a line end in a name must not split the label, nor a byte the font
    // lacks hide what the name is.
    std::string name_string = info_name_text(visible_path(path), st);
    XmStr name_text = XmStr::lines(name_string);
    XmStr owner_text = XmStr::lines(info_owner_text(st, pw));
    XmStr flags_text = XmStr::simple(info_permissions_text(st.st_mode));
    XmStr ok_text = XmStr::simple("OK");
    XmStr help_text = XmStr::simple("Help");

    const Dimension window_width = 300;
    Widget shell = dialog_shell("info_popup", "Information", window_width);
    Widget form = XtCreateManagedWidget("info_form", xmFormWidgetClass, shell, nullptr, 0);

    if (!infopix) infopix = xpm_to_pixmap(infobig_xpm);
    ResourceList pix_r;
    pix_r.add(XmNlabelType, XmPIXMAP)
        .add(XmNlabelPixmap, infopix)
        .add(XmNlabelInsensitivePixmap, infopix)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNtopAttachment);
    Widget pix = make_label("info_pix_w", form, pix_r);

    // Read from its start, so the file name at the end of the path is never the part cut.
    ResourceList name_r;
    name_r.add(XmNlabelString, name_text.get())
        .add(XmNalignment, XmALIGNMENT_BEGINNING)
        .attach_widget(XmNleftAttachment, XmNleftWidget, pix)
        .attach_form(XmNrightAttachment)
        .attach_form(XmNtopAttachment)
        .add(XmNheight, 30);
    Widget name_w = make_label("name_w", form, name_r);
    fit_name_text(name_w, pix, window_width, name_string);

    Widget owner_w = label_below("owner_w", form, owner_text, name_w);
    Widget flags_w = label_below("flags_w", form, flags_text, owner_w);

    Widget uperms = make_row(form, permission_classes[0], nullptr, false, flags_w, st.st_mode);
    Widget gperms = make_row(form, permission_classes[1], uperms, false, flags_w, st.st_mode);
    Widget aperms = make_row(form, permission_classes[2], gperms, true, flags_w, st.st_mode);

    // Only the owner (and user id 0) sees the rows as live; the toggles never write anyway.
    if (your_uid != 0 && your_uid != st.st_uid) {
        XtSetSensitive(uperms, False);
        XtSetSensitive(gperms, False);
        XtSetSensitive(aperms, False);
    }

    ResourceList ok_r;
    ok_r.add(XmNlabelType, XmSTRING)
        .add(XmNlabelString, ok_text.get())
        .attach_form(XmNleftAttachment)
        .attach_widget(XmNtopAttachment, XmNtopWidget, uperms)
        .attach_form(XmNbottomAttachment)
        .add(XmNwidth, 137);
    Widget ok = with_default_ring(ok_r.create_managed("size_w", xmPushButtonWidgetClass, form));
    XtAddCallback(ok, XmNactivateCallback, InfoDone, shell);

    ResourceList help_r;
    help_r.add(XmNlabelType, XmSTRING)
        .add(XmNlabelString, help_text.get())
        .attach_widget(XmNleftAttachment, XmNleftWidget, ok)
        .attach_form(XmNrightAttachment)
        .attach_widget(XmNtopAttachment, XmNtopWidget, aperms)
        .attach_form(XmNbottomAttachment);
    Widget help = with_default_ring(help_r.create_managed("size_w", xmPushButtonWidgetClass, form));
    XtAddCallback(help, XmNactivateCallback, HelpTopic, int_client(topic_info));
    // OK both confirms and dismisses: Return and Escape press it.
    dialog_keys(form, ok, ok);

    XtPopup(shell, XtGrabExclusive);
}

void InfoDone(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}
