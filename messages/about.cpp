#include "messages/about.h"

#include "browser/filearea.h"
#include "browser/main.h"
#include "icons/atom_xpm.h"
#include "messages/helpsys.h"
#include "support/xmholders.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <cstdint>

const char* const about_title = "Ostrel's File Manager";
const char* const about_credits = "quorvel, a file manager for X\n"
                                  "written by the quorvel developers\n"
                                  "See the README for how to reach us\n"
                                  "and for the project's home.";

namespace {

// Each window has a picture of its own; it goes with the window.
void free_about_picture(Widget w, XtPointer client, XtPointer) {
    Pixmap picture = static_cast<Pixmap>(reinterpret_cast<uintptr_t>(client));
    if (picture) XFreePixmap(XtDisplay(w), picture);
}

} // namespace

void HelpAbout() {
    Arg args[7];
    int n = 0;
    XtSetArg(args[n], XmNtitle, "quorvel: About this program"), ++n;
    XtSetArg(args[n], XmNdeleteResponse, XmDESTROY), ++n;
    Widget shell = XtCreatePopupShell("about_shell", vendorShellWidgetClass, top_level, args, n);
    Widget form = XmCreateForm(shell, const_cast<char*>("about_form"), nullptr, 0);

    XmStr title = XmStr::plain(about_title);
    XmStr credits = XmStr::lines(about_credits);
    XmStr close_label = XmStr::plain("Close");

    // When the display cannot supply the colours the picture label stays empty.
    Pixmap picture = xpm_to_pixmap(atom_xpm);
    XtAddCallback(shell, XmNdestroyCallback, free_about_picture,
                  reinterpret_cast<XtPointer>(static_cast<uintptr_t>(picture)));

    n = 0;
    XtSetArg(args[n], XmNlabelType, XmPIXMAP), ++n;
    XtSetArg(args[n], XmNlabelPixmap, picture), ++n;
    XtSetArg(args[n], XmNlabelInsensitivePixmap, picture), ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    Widget picture_label = XmCreateLabel(form, const_cast<char*>("about_l1"), args, n);
    XtManageChild(picture_label);

    n = 0;
    XtSetArg(args[n], XmNlabelString, title.get()), ++n;
    XtSetArg(args[n], XmNheight, 60), ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_WIDGET), ++n;
    XtSetArg(args[n], XmNleftWidget, picture_label), ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
    XtManageChild(XmCreateLabel(form, const_cast<char*>("about_l2"), args, n));

    n = 0;
    XtSetArg(args[n], XmNlabelString, credits.get()), ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), ++n;
    XtSetArg(args[n], XmNtopWidget, picture_label), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
    Widget credits_label = XmCreateLabel(form, const_cast<char*>("about_l3"), args, n);
    XtManageChild(credits_label);

    n = 0;
    XtSetArg(args[n], XmNlabelString, close_label.get()), ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), ++n;
    XtSetArg(args[n], XmNtopWidget, credits_label), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), ++n;
    Widget close = XmCreatePushButton(form, const_cast<char*>("about_close"), args, n);
    XtAddCallback(close, XmNactivateCallback, GHelpOK_CB, shell);
    XtManageChild(close);

    XtManageChild(form);
    XtPopup(shell, XtGrabNone);
}
