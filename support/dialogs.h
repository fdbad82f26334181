// The kit every fixed-position dialog is built with: a pop-up shell on top_level, a board
// whose children stay where they are put, and labels, text fields, toggles and buttons at
// x, y. A dialog's state is one heap record handed to its callbacks as their client value
// and tied to the shell with free_with_shell, so it goes however the dialog goes.
//
//     auto* dlg = new my_dialog;
//     dlg->shell = dialog_shell("my_shell", "Title", 300, 120);
//     free_with_shell(dlg->shell, dlg);
//     Widget bb = fixed_board("my_bb", dlg->shell, 300, 120);
//     label_at("my_label", bb, "Name:", 5, 5);
//     dlg->field = text_field_at("my_tf", bb, 5, 35, 260);
//     focus_first(bb, dlg->field);              // typing starts in the field
//     XtAddCallback(dlg->field, XmNactivateCallback, my_okCB, dlg);
//     Widget ok = button_at("OK", bb, 25, 80, 60, 30);
//     XtAddCallback(ok, XmNactivateCallback, my_okCB, dlg);
//     Widget cancel = button_at("Cancel", bb, 110, 80, 60, 30);
//     XtAddCallback(cancel, XmNactivateCallback, destroy_shell_CB, dlg->shell);
//     dialog_keys(bb, ok, cancel);              // Return presses OK, Escape Cancel
//     XtPopup(dlg->shell, XtGrabNone);
//
// Any other child goes at x, y through its resource list: ResourceList::at(x, y).
//
// Closing. A dialog goes for good, its shell destroyed and its record with it:
//   - a Cancel, Close or OK button that only closes: destroy_shell_CB, the shell as its
//     client value (or null for a box made with XmCreate*Dialog, whose own callbacks get
//     the box as their widget);
//   - a callback that acts and then closes: close_dialog(dlg->shell), or close_dialog(box);
//   - the window manager's close: XmNdeleteResponse XmDESTROY, which dialog_shell sets, and
//     which a box made with XmCreate*Dialog takes among its creation resources (they reach
//     its dialog shell too).
//
// A callback that destroys the shell takes the fields' values first (text_field_value):
// outside an event dispatch the destruction, and the record's release, happen at once.
// Return in a field with an activate callback of its own runs that callback and then the
// board's default button; when both close the dialog, the callback begins with
//     if (dialog_closing(dlg->shell)) return;
#pragma once

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <string>

// A pop-up shell of the vendor shell class on top_level, titled `title`. A close through the
// window manager destroys it, as its Cancel or Close would. A width or height of 0 is not
// set: the shell takes what its child asks for.
Widget dialog_shell(const char* name, const char* title, Dimension width = 0, Dimension height = 0);

// A bulletin board of exactly width x height filling `shell`: no margins pushing the
// children inwards, and it never resizes to its children.
Widget fixed_board(const char* name, Widget shell, Dimension width, Dimension height);

// A label showing `text` as one segment (XmStringCreate, "\n" taken literally) at x, y.
Widget label_at(const char* name, Widget parent, const std::string& text, Position x, Position y);

// A text field of `width` at x, y holding `value`; a width of 0 is not set, and the field
// keeps the width of its columns.
Widget text_field_at(const char* name, Widget parent, Position x, Position y, Dimension width,
                     const std::string& value = "");

// A toggle button labelled `text`, set or unset from the start (given before any callback is
// added, so no value-changed callback runs for it). toggle_in leaves the placing to its
// parent (a row-column); toggle_at puts it at x, y.
Widget toggle_in(const char* name, Widget parent, const std::string& text, bool set);
Widget toggle_at(const char* name, Widget parent, const std::string& text, Position x, Position y,
                 bool set);
// Whether a toggle button is set now.
bool toggle_is_set(Widget toggle);

// A push button at x, y of width x height (a height of 0 keeps the height its label needs).
// It shows `label`, or its own name when `label` is null; the size stays as given.
Widget button_at(const char* name, Widget parent, Position x, Position y, Dimension width,
                 Dimension height, const char* label = nullptr);

// Gives `field` the keyboard focus when the dialog of `board` opens, so typing, Tab and
// Return work from the first key on; otherwise the board would give it to its first button.
void focus_first(Widget board, Widget field);

// The keys of a dialog, through the board's (or form's) own resources: Return anywhere in
// it presses `confirm` (its default button), except on a push button that has the focus,
// which Return presses itself; Escape anywhere presses `cancel`. A dialog whose one button
// both confirms and dismisses gives it twice. Either may be null. A push button that the
// board would grow to draw the ring of a default keeps its size instead, without the ring;
// one made with_default_ring keeps its ring.
void dialog_keys(Widget board, Widget confirm, Widget cancel);

// Gives a push button, just made, room for the ring that shows which button Return presses:
// it keeps its width and grows in height by the ring, once, so its label keeps its room and
// nothing moves when the default changes. For buttons whose height the dialog leaves free;
// made so before dialog_keys. Returns `button`.
Widget with_default_ring(Widget button);

// Whether `shell` is already being destroyed: a second press of the same key (the field's
// activate callback, then the default button) must find its dialog going and do nothing.
bool dialog_closing(Widget shell);

// `text` broken into lines no wider than `width` pixels in `fonts` (wrap_text), so a long
// path is shown whole instead of being cut or widening its window past the screen.
std::string wrap_to_width(const std::string& text, XmRenderTable fonts, Dimension width);

// A message box (made, not yet shown) is never wider than the screen: when `text`, its
// message, would make it so, the lines are broken (a path after a "/" where it can be)
// until the box fits.
void fit_message_to_screen(Widget box, const std::string& text);

// Deletes `record` when `shell` is destroyed.
template <typename T> void delete_record(Widget, XtPointer client, XtPointer) {
    delete static_cast<T*>(client);
}
template <typename T> void free_with_shell(Widget shell, T* record) {
    XtAddCallback(shell, XmNdestroyCallback, delete_record<T>, record);
}

// The shell that `w` is or lies in: a kit dialog's pop-up shell, or the dialog shell that
// XmCreate*Dialog made as the parent of its box. Null for null.
Widget shell_of(Widget w);

// Closes the dialog that `w` is or lies in (a shell, a box, a button of it): its shell is
// destroyed, its children and its record with it.
void close_dialog(Widget w);

// The one close callback: closes the dialog of the client value (its shell, or any widget
// of it), or, with a null client value, the dialog of `w`.
void destroy_shell_CB(Widget w, XtPointer client, XtPointer call);

// The whole text of a text field (XmTextFieldGetString), released at once.
std::string text_field_value(Widget field);

// The row that ends a dialog laid out on a form: OK, Cancel and Help side by side under
// `above`, OK and Cancel `width` wide, Help taking the rest (it has no action).
struct form_buttons {
    Widget ok, cancel;
};
form_buttons form_button_row(Widget form, Widget above, Dimension width);

// Shows `text` in a modeless warning over the dialog `over` (or the main window, for null),
// with one OK that closes it: how the Share menu's dialogs say what they could not do.
void share_warning(Widget over, const std::string& text);
