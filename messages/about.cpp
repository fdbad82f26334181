/*
 * Builds and pops up an About window: a form with the atom picture, the title beside it, the
 * credits below and a Close button at the bottom. Each call makes a separate window with its own
 * pixmap, held in an about_window that free_with_shell hands to the shell.
 */
#include "messages/about.h"

#include "icons/atom_xpm.h"
#include "icons/xpm_pixmap.h"
#include "messages/helpsys.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

const char* const about_title = "Ostrel's File Manager";
const char* const about_credits = "quorvel, a file manager for X\n"
                                  "written by the quorvel developers\n"
                                  "See the README for how to reach us\n"
                                  "and for the project's home.";

namespace {

// One About window: the picture made for it alone, released with the window.
struct about_window {
    Display* display = nullptr;
    Pixmap picture = 0;
    ~about_window() {
        // A failed conversion leaves picture at 0, and 0 is never freed.
        if (picture) XFreePixmap(display, picture);
    }
};

} // namespace

void HelpAbout() {
    auto* window = new about_window;
    Widget shell = dialog_shell("about_shell", "quorvel: About this program");
    free_with_shell(shell, window);
    Widget form = XmCreateForm(shell, const_cast<char*>("about_form"), nullptr, 0);

    XmStr title = XmStr::plain(about_title);
    // lines rather than plain, so the credits' "\n" breaks show as separate lines.
    XmStr credits = XmStr::lines(about_credits);
    XmStr close_label = XmStr::plain("Close");

    // When the display cannot supply the colours the picture label stays empty.
    window->display = XtDisplay(shell);
    window->picture = xpm_to_pixmap(atom_xpm);

    ResourceList picture_r;
    // Giving the insensitive state the same pixmap keeps the picture unchanged if the label is
    // made insensitive.
    picture_r.add(XmNlabelType, XmPIXMAP)
        .add(XmNlabelPixmap, window->picture)
        .add(XmNlabelInsensitivePixmap, window->picture)
        .attach_form(XmNtopAttachment)
        .attach_form(XmNleftAttachment);
    Widget picture_label = picture_r.create_managed("about_l1", xmLabelWidgetClass, form);

    ResourceList title_r;
    title_r.add(XmNlabelString, title.get())
        .add(XmNheight, 60)
        .attach_form(XmNtopAttachment)
        .attach_widget(XmNleftAttachment, XmNleftWidget, picture_label)
        .attach_form(XmNrightAttachment);
    title_r.create_managed("about_l2", xmLabelWidgetClass, form);

    ResourceList credits_r;
    // Attached below the picture rather than the title, because the picture is 61 pixels high and
    // the title only 60.
    credits_r.add(XmNlabelString, credits.get())
        .attach_widget(XmNtopAttachment, XmNtopWidget, picture_label)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment);
    Widget credits_label = credits_r.create_managed("about_l3", xmLabelWidgetClass, form);

    ResourceList close_r;
    // Pinned between the credits and the bottom and both sides of the form, so the button
    // stretches when the form does.
    close_r.add(XmNlabelString, close_label.get())
        .attach_widget(XmNtopAttachment, XmNtopWidget, credits_label)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment)
        .attach_form(XmNbottomAttachment);
    Widget close =
        with_default_ring(close_r.create_managed("about_close", xmPushButtonWidgetClass, form));
    XtAddCallback(close, XmNactivateCallback, GHelpOK_CB, shell);
    dialog_keys(form, close, close);

    XtManageChild(form);
    // XtGrabNone keeps the main window usable while the About window is open.
    XtPopup(shell, XtGrabNone);
}
