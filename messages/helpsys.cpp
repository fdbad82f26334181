#include "messages/helpsys.h"

#include "messages/help_texts.h"
#include "support/dialogs.h"
#include "support/resourcelist.h"
#include "support/xmholders.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdint>

namespace {

// What tells the two help windows apart: widget names, the form's and the text's sizes.
struct help_window_layout {
    const char* shell;
    const char* form;
    const char* button;
    Dimension form_height;
    Dimension text_height;
    Dimension button_width; // 0: the button keeps the width the form gives it
};

const help_window_layout topic_layout = {"help_shell", "help_form", "help_ok", 175, 150, 0};
const help_window_layout general_layout = {"ghelp_shell", "ghelp_form", "ghelp_ok", 400, 375, 200};

// A read-only, wrapped text with a Close button under it, in a shell of its own that
// neither grabs nor outlives a close by the window manager.
void open_help_window(const help_window_layout& layout, const char* text) {
    Widget shell = dialog_shell(layout.shell, "quorvel: Help!");

    ResourceList form_r;
    form_r.add(XmNwidth, 400).add(XmNheight, layout.form_height);
    Widget form = XmCreateForm(shell, const_cast<char*>(layout.form), form_r.data(), form_r.size());

    XmStr close_label = XmStr::plain("Close");

    // The attachments reach the scrolled window that XmCreateScrolledText puts around the text.
    ResourceList text_r;
    text_r.add(XmNvalue, text)
        .add(XmNeditable, False)
        .add(XmNcursorPositionVisible, False)
        .add(XmNeditMode, XmMULTI_LINE_EDIT)
        .add(XmNheight, layout.text_height)
        .add(XmNwordWrap, True)
        .add(XmNscrollHorizontal, False)
        .attach_form_top_row();
    Widget help_text =
        XmCreateScrolledText(form, const_cast<char*>("ghelp"), text_r.data(), text_r.size());
    XtManageChild(help_text);
    // The text cannot be edited, so Return has nothing to do in it: it presses Close, as
    // anywhere else in the window.
    static XtTranslations return_activates = XtParseTranslationTable("<Key>Return: activate()");
    XtOverrideTranslations(help_text, return_activates);

    ResourceList close_r;
    close_r.add(XmNlabelString, close_label.get())
        .attach_widget(XmNtopAttachment, XmNtopWidget, XtParent(help_text))
        .attach_form(XmNleftAttachment)
        .attach_form(XmNrightAttachment)
        .attach_form(XmNbottomAttachment);
    if (layout.button_width) close_r.add(XmNwidth, layout.button_width);
    // The form's fixed height leaves the button no room for a default's ring.
    Widget close = close_r.create_managed(layout.button, xmPushButtonWidgetClass, form);
    XtAddCallback(close, XmNactivateCallback, GHelpOK_CB, shell);
    dialog_keys(form, close, close);

    XtManageChild(form);
    XtPopup(shell, XtGrabNone);
}

} // namespace

void HelpTopic(Widget, XtPointer client, XtPointer) {
    int topic = client_int(client);
    open_help_window(topic_layout, topic_window_text(topic));
}

void GeneralHelp() {
    open_help_window(general_layout, general_help_text);
}

void GHelpOK_CB(Widget w, XtPointer client, XtPointer call) {
    destroy_shell_CB(w, client, call);
}
