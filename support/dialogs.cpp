/*
 * Builds the parts of the program's dialogs on Motif: pop-up shells under top_level, fixed-size
 * bulletin boards whose children are placed at given coordinates, labels, text fields, toggles,
 * push buttons and a one-answer warning box. Resources are gathered in a ResourceList and either
 * passed at creation or set on a widget afterwards. with_default_ring and dialog_keys work against
 * the default-button ring, which grows a button: they read its size first and set it back after. A
 * dialog closes by destroying its shell, found by walking up the parents, and a message too wide
 * for the screen is wrapped to fit.
 */
#include "support/dialogs.h"

#include "support/resourcelist.h"
#include "support/textwrap.h"
#include "support/toolkit.h"
#include "support/toolkit_locale.h"
#include "support/xmholders.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>

#include <Xm/BulletinB.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <vector>

// A zero width or height is left out, so the shell takes that size from its child. XmDESTROY makes
// the window manager's close destroy the shell instead of hiding it.
Widget dialog_shell(const char* name, const char* title, Dimension width, Dimension height) {
    ResourceList r;
    r.add(XmNtitle, title).add(XmNdeleteResponse, XmDESTROY);
    if (width) r.add(XmNwidth, width);
    if (height) r.add(XmNheight, height);
    return XtCreatePopupShell(name, vendorShellWidgetClass, top_level, r.data(), r.size());
}

// Zero margins and XmRESIZE_NONE keep the board at exactly width by height, so a child placed at
// x,y lands there and the board never grows to fit its children.
Widget fixed_board(const char* name, Widget shell, Dimension width, Dimension height) {
    ResourceList r;
    r.add(XmNwidth, width)
        .add(XmNheight, height)
        .add(XmNmarginWidth, 0)
        .add(XmNmarginHeight, 0)
        .add(XmNresizePolicy, XmRESIZE_NONE);
    return r.create_managed(name, xmBulletinBoardWidgetClass, shell);
}

Widget label_at(const char* name, Widget parent, const std::string& text, Position x, Position y) {
    XmStr s = XmStr::plain(text);
    ResourceList r;
    r.add(XmNlabelString, s.get()).at(x, y);
    return r.create_managed(name, xmLabelWidgetClass, parent);
}

// A width of 0 leaves the width to latin_columns once the field exists; an empty value leaves
// XmNvalue unset.
Widget text_field_at(const char* name, Widget parent, Position x, Position y, Dimension width,
                     const std::string& value) {
    ResourceList r;
    r.at(x, y);
    if (width) r.add(XmNwidth, width);
    if (!value.empty()) r.add(XmNvalue, value.c_str());
    Widget field = r.create_managed(name, xmTextFieldWidgetClass, parent);
    if (!width) latin_columns(field);
    return field;
}

Widget toggle_in(const char* name, Widget parent, const std::string& text, bool set) {
    XmStr label = XmStr::plain(text);
    ResourceList r;
    r.add(XmNlabelString, label.get()).add(XmNset, set ? XmSET : XmUNSET);
    return r.create_managed(name, xmToggleButtonWidgetClass, parent);
}

Widget toggle_at(const char* name, Widget parent, const std::string& text, Position x, Position y,
                 bool set) {
    XmStr label = XmStr::plain(text);
    ResourceList r;
    r.at(x, y).add(XmNlabelString, label.get()).add(XmNset, set ? XmSET : XmUNSET);
    return r.create_managed(name, xmToggleButtonWidgetClass, parent);
}

bool toggle_is_set(Widget toggle) {
    return XmToggleButtonGetState(toggle);
}

Widget button_at(const char* name, Widget parent, Position x, Position y, Dimension width,
                 Dimension height, const char* label) {
    // The label goes in with the size, and the size is kept: a label set later would
    // otherwise shrink the button to fit its text.
    XmStr text(label ? XmStringCreateSimple(const_cast<char*>(label)) : nullptr);
    ResourceList r;
    r.at(x, y).add(XmNwidth, width).add(XmNrecomputeSize, False);
    if (height) r.add(XmNheight, height);
    if (label) r.add(XmNlabelString, text.get());
    return r.create_managed(name, xmPushButtonWidgetClass, parent);
}

void focus_first(Widget board, Widget field) {
    ResourceList r;
    r.add(XmNinitialFocus, field).set_on(board);
}

Widget with_default_ring(Widget button) {
    Dimension width = 0;
    // The width is read before the ring is set, so it can be given back afterwards.
    XtVaGetValues(button, XmNwidth, &width, nullptr);
    ResourceList ring;
    ring.add(XmNdefaultButtonShadowThickness, 1).set_on(button);
    // The ring makes the button grow: its width is given back, the ring drawn inside it,
    // and it keeps the height it grew to, so its label keeps its room.
    ResourceList size;
    size.add(XmNwidth, width).set_on(button);
    return button;
}

namespace {

struct button_size {
    Widget button;
    Dimension width, height;
};

// Depth-first walk below w that records each push button or push-button gadget with its size at
// this moment. A button ends its branch; a widget that is neither a button nor composite is
// skipped.
void collect_buttons(Widget w, std::vector<button_size>& out) {
    if (XmIsPushButton(w) || XmIsPushButtonGadget(w)) {
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        out.push_back({w, width, height});
        return;
    }
    if (!XtIsComposite(w)) return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; ++i)
        collect_buttons(children[i], out);
}

} // namespace

// The sizes are taken before XmNdefaultButton and XmNcancelButton are set, because setting the
// default is what grows a button.
void dialog_keys(Widget board, Widget confirm, Widget cancel) {
    std::vector<button_size> before;
    collect_buttons(board, before);
    ResourceList r;
    if (confirm) r.add(XmNdefaultButton, confirm);
    if (cancel) r.add(XmNcancelButton, cancel);
    r.set_on(board);
    // The board gives its default button the ring of a default, which grows it; a button
    // whose size the dialog fixed takes its size back, without the ring.
    for (const button_size& b : before) {
        Dimension width = 0, height = 0;
        XtVaGetValues(b.button, XmNwidth, &width, XmNheight, &height, nullptr);
        // Only a button whose size changed loses its ring and gets its earlier size back; every
        // other button is left untouched.
        if (width == b.width && height == b.height) continue;
        ResourceList no_ring;
        no_ring.add(XmNdefaultButtonShadowThickness, 0).set_on(b.button);
        ResourceList size;
        size.add(XmNwidth, b.width).add(XmNheight, b.height).set_on(b.button);
    }
}

// True once XtDestroyWidget has begun on the shell, so a callback that runs during its destruction
// can tell.
bool dialog_closing(Widget shell) {
    return shell->core.being_destroyed;
}

// wrap_text gets a test of whether a line fits: the line's width as an XmString in `fonts`, no
// more than `width` pixels.
std::string wrap_to_width(const std::string& text, XmRenderTable fonts, Dimension width) {
    return wrap_text(text, [fonts, width](std::string_view line) {
        XmStr s = XmStr::plain(std::string(line));
        return XmStringWidth(fonts, s) <= width;
    });
}

// Returns the nearest shell at or above w, or null when no ancestor is a shell.
Widget shell_of(Widget w) {
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

void close_dialog(Widget w) {
    if (Widget shell = shell_of(w)) XtDestroyWidget(shell);
}

// As a callback: client, when given, names the widget whose shell is closed; otherwise the shell
// of the calling widget is closed.
void destroy_shell_CB(Widget w, XtPointer client, XtPointer) {
    close_dialog(client ? static_cast<Widget>(client) : w);
}

std::string text_field_value(Widget field) {
    return XtText(XmTextFieldGetString(field)).str();
}

// What a window manager's frame takes beside a window, kept free so a message fits the
// screen with its frame.
constexpr int frame_room = 40;

void fit_message_to_screen(Widget box, const std::string& text) {
    Widget label = XmMessageBoxGetChild(box, XmDIALOG_MESSAGE_LABEL);
    XmRenderTable fonts = nullptr;
    XtVaGetValues(label, XmNrenderTable, &fonts, nullptr);
    // The width the box asks for with this text, before it is shown at any.
    XtWidgetGeometry preferred{};
    // With no proposed geometry, XtQueryGeometry fills `preferred` with the size the box wants for
    // its present message.
    XtQueryGeometry(box, nullptr, &preferred);
    int box_width = preferred.width;
    int screen = WidthOfScreen(XtScreen(box));
    // Example: a box that wants 1300 on a 1280 screen needs 1340 with its frame, so it is wrapped;
    // a text 1200 wide leaves 100 around, and room is 1280 - 40 - 100 = 1140 pixels for the text.
    if (!fonts || box_width + frame_room <= screen) return;
    XmStr whole = XmStr::lines(text);
    // All but the text itself: the symbol, the margins and the box's own frame.
    int around = box_width - static_cast<int>(XmStringWidth(fonts, whole));
    int room = screen - frame_room - around;
    // Room is never zero or below, which the cast to the unsigned Dimension would otherwise turn
    // into a very large width.
    if (room < 1) room = 1;
    XmStr broken = XmStr::lines(wrap_to_width(text, fonts, static_cast<Dimension>(room)));
    ResourceList r;
    r.add(XmNmessageString, broken.get()).set_on(box);
}

// All three buttons hang below `above` and on the form's bottom. OK and Cancel get `width`; Help
// is attached to the form's right edge and stretches to fill what is left.
form_buttons form_button_row(Widget form, Widget above, Dimension width) {
    ResourceList ok_r;
    ok_r.add(XmNwidth, width)
        .attach_widget(XmNtopAttachment, XmNtopWidget, above)
        .attach_form(XmNleftAttachment)
        .attach_form(XmNbottomAttachment);
    Widget ok = with_default_ring(ok_r.create_managed("OK", xmPushButtonWidgetClass, form));
    ResourceList cancel_r;
    cancel_r.add(XmNwidth, width)
        .attach_widget(XmNtopAttachment, XmNtopWidget, above)
        .attach_widget(XmNleftAttachment, XmNleftWidget, ok)
        .attach_form(XmNbottomAttachment);
    Widget cancel =
        with_default_ring(cancel_r.create_managed("Cancel", xmPushButtonWidgetClass, form));
    ResourceList help_r;
    help_r.attach_widget(XmNtopAttachment, XmNtopWidget, above)
        .attach_widget(XmNleftAttachment, XmNleftWidget, cancel)
        .attach_form(XmNrightAttachment)
        .attach_form(XmNbottomAttachment);
    with_default_ring(help_r.create_managed("Help", xmPushButtonWidgetClass, form)); // no action
    return {ok, cancel};
}

void share_warning(Widget over, const std::string& text) {
    XmStr message = XmStr::plain(text);
    ResourceList r;
    r.add(XmNmessageString, message.get())
        .add(XmNtitle, "quorvel: Can't do that")
        .add(XmNdeleteResponse, XmDESTROY);
    // Without `over` the warning is parented to top_level.
    Widget box = XmCreateWarningDialog(over ? over : top_level, const_cast<char*>("smb_warning"),
                                       r.data(), r.size());
    // One answer: it has been read.
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
    XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
    XtAddCallback(box, XmNokCallback, destroy_shell_CB, nullptr);
    // Escape presses the hidden Cancel, which by itself would only hide the box.
    XtAddCallback(box, XmNcancelCallback, destroy_shell_CB, nullptr);
    XtManageChild(box);
}
