#include "messages/helpsys.h"

#include "browser/main.h"
#include "messages/help_texts.h"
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
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XmNtitle, "quorvel: Help!"), ++n;
    XtSetArg(args[n], XmNdeleteResponse, XmDESTROY), ++n;
    Widget shell = XtCreatePopupShell(layout.shell, vendorShellWidgetClass, top_level, args, n);

    n = 0;
    XtSetArg(args[n], XmNwidth, 400), ++n;
    XtSetArg(args[n], XmNheight, layout.form_height), ++n;
    Widget form = XmCreateForm(shell, const_cast<char*>(layout.form), args, n);

    XmStr close_label = XmStr::plain("Close");

    // The attachments reach the scrolled window that XmCreateScrolledText puts around the text.
    n = 0;
    XtSetArg(args[n], XmNvalue, text), ++n;
    XtSetArg(args[n], XmNeditable, False), ++n;
    XtSetArg(args[n], XmNcursorPositionVisible, False), ++n;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), ++n;
    XtSetArg(args[n], XmNheight, layout.text_height), ++n;
    XtSetArg(args[n], XmNwordWrap, True), ++n;
    XtSetArg(args[n], XmNscrollHorizontal, False), ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
    Widget help_text = XmCreateScrolledText(form, const_cast<char*>("ghelp"), args, n);
    XtManageChild(help_text);

    n = 0;
    XtSetArg(args[n], XmNlabelString, close_label.get()), ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), ++n;
    XtSetArg(args[n], XmNtopWidget, XtParent(help_text)), ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM), ++n;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM), ++n;
    if (layout.button_width) XtSetArg(args[n], XmNwidth, layout.button_width), ++n;
    Widget close = XmCreatePushButton(form, const_cast<char*>(layout.button), args, n);
    XtAddCallback(close, XmNactivateCallback, GHelpOK_CB, shell);
    XtManageChild(close);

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

void GHelpOK_CB(Widget, XtPointer client, XtPointer) {
    XtDestroyWidget(static_cast<Widget>(client));
}
