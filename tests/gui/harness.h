// In-process GUI tests: every test binary runs the program's own start-up once per process
// (each test case is a process of its own) on the display given by $DISPLAY, with HOME set
// to a fresh fixture directory. Helpers find widgets by name, read their resources and
// drive them as a user would.
#pragma once

// gtest first: Xlib defines macros (None, Bool, ...) that break its headers.
#include <gtest/gtest.h>

#include "browser/main.h"
#include "tests/gui/key_event.h"

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

// The HOME of this test process: a temporary directory holding "alpha" and "beta"
// (directories), "zeta.txt" (a file), "run.sh" (an executable script) and "link" (a link
// to "alpha"). Removed when the process ends.
const std::string& fixture_home();

// Lets the toolkit handle everything pending, the X server's answers included.
void pump();
// Runs the event loop (its timers too) until `reached` says so; false when `seconds` pass
// first. A bound against a hang, not a measure of speed.
bool pump_until(const std::function<bool()>& reached, int seconds = 60);

// The widget at `path` below `root` (XtNameToWidget), or null.
Widget named(Widget root, const std::string& path);
// The pop-up shells of top_level that are alive, optionally only those of one name.
std::vector<Widget> popups(const std::string& name = "");
// The same for the pop-up shells of any widget (a dialog's own warnings).
std::vector<Widget> popups_of(Widget parent, const std::string& name = "");
// The message boxes called `box_name` in the live dialog shells the toolkit made for them
// (named `box_name` + "_popup"), oldest first.
std::vector<Widget> dialog_boxes(const std::string& box_name);
// The children of `w` that are alive (not being destroyed), in creation order.
std::vector<Widget> live_children(Widget w);

std::string shell_title(Widget shell);
Dimension width_of(Widget w);
Dimension height_of(Widget w);
// The whole text of a compound-string resource, each line break a "\n".
std::string xmstring_resource(Widget w, const char* resource);
std::string label_text(Widget w);     // labelString of a label or button, whole
std::string message_text(Widget box); // messageString of a message box, whole
std::string text_value(Widget w);     // value of a text or text field
std::string field_text();             // value of fm_textfield
std::string main_title();             // title of top_level

// Names of the icons in fm_container, in creation order.
std::vector<std::string> icon_names();
Widget icon_named(const std::string& name);
Pixmap icon_pixmap(Widget icon);
// Selects the icon (or clears the selection with "") and runs the selection callback.
void select_icon(const std::string& name);
// Loads `path` and draws it, as opening a directory does.
void show_dir(const std::string& path);
// Puts the keyboard focus on the icon named `name`, then reloads the directory shown, as a
// command does after it acted.
void refresh_with_focus_on(const std::string& name);
// Presses and releases button 1 at x, y of the window of `w` `clicks` times, `gap` ms of
// event time apart, starting `after` ms after the last event handled: button events sent to
// the window and handled by its own translations, as the user's clicks would be.
void click_at(Widget w, int x, int y, int clicks = 1, Time gap = 40, Time after = 5000);
// The same on the middle of `icon`, in the icon area's window.
void click_icon(Widget icon, int clicks, Time gap = 40, Time after = 5000);
// Presses and releases `sym` (with the modifiers of `state`) in the icon area: key events
// delivered through the event loop to its window, as typing them there would be. Returns
// the widget that has the focus after.
Widget press_in_icon_area(KeySym sym, unsigned state = 0);
// Finds the menu item by its widget name and activates it as a click would.
void activate_menu_item(const std::string& item_name);
// Sends the shell's window a WM_DELETE_WINDOW message, as a window manager would.
void close_by_window_manager(Widget shell);

// Whether the icon area shows an icon of that name.
bool has_icon(const std::string& name);

// The messages of the warnings standing, oldest first.
std::vector<std::string> warnings();
// Closes every warning standing.
void close_warnings();
// The topic help windows standing, oldest first.
std::vector<Widget> help_windows();

// Runs `action` inside the toolkit's event dispatch, as the callbacks of a real click or
// key run: what they destroy goes once the dispatch is done, not under the running code
// (called from outside, Xt would free a widget, and the callback list being walked, under
// the callback that asked for it). Fails the test if the action did not run.
void run_in_dispatch(const std::function<void()>& action);
// Activates a push button as Return or the space bar on it would (its ArmAndActivate),
// from inside an event dispatch. The toolkit's dialogs make their buttons as gadgets, which
// have no actions of their own: a gadget's activate callbacks are called with the record a
// press would hand them.
void click(Widget button);
// Gives `field` the keyboard focus of its shell and presses Return in it: a key event sent
// to the field's window and delivered through the event loop, as typing it would be.
void press_return_in(Widget field);

// Gives `w` (a widget or a gadget) the keyboard focus inside its shell, and the shell the X
// input focus, as a window manager and a Tab would; then presses `sym` there, a key event
// delivered through the event loop. Fails the test if `w` could not take the focus.
void press_key(Widget w, KeySym sym);

// Gives the shell's window the X input focus once it is on the screen, as a window manager
// gives it to a new window, and returns the widget that then holds the keyboard focus.
Widget focus_given_to(Widget shell);

// Presses `sym` at `where` (press_key) and returns the labels of the push buttons of
// `shell` that it pressed, in order: what each button's own callbacks did is seen after.
std::vector<std::string> buttons_pressed(Widget shell, Widget where, KeySym sym);

// A row of a dialog's key table: the key pressed at a part of the dialog, and the label of
// the one push button it presses (null: none).
struct key_case {
    const char* dialog;
    const char* part;
    KeySym key;
    const char* presses;
};
// For each row, in a dialog of its own: `open` opens the row's dialog and returns its new
// shell, `part` finds the row's part in it; the key is pressed there and exactly the row's
// button must be pressed. Every window is closed after each row.
void expect_key_table(
    const std::vector<key_case>& cases, const std::function<Widget(const std::string&)>& open,
    const std::function<Widget(const std::string&, Widget, const std::string&)>& part);

// Destroys every pop-up shell of top_level: each test case's dialogs go before the next.
void close_every_window();

// Another client destroys the window of `w` (a dialog's shell, or any widget in it), as a
// window manager's close tool does.
void destroy_from_outside(Widget w);

// How many lines of a cursor probe's log say the watch was shown.
size_t watch_lines(const std::string& log);

// The window ids of `shells`, blank-separated, as the cursor probe reads them.
std::string window_ids(const std::vector<Widget>& shells);
// Runs the cursor probe now over those windows: "watch" or "other" for each, in order.
std::vector<std::string> cursors_shown(const std::vector<Widget>& shells);

// Loads `dir` (of `entries` entries) and draws it, running the cursor probe over the main
// window from inside the drawing, when half of the icons have been made (from the toolkit's
// hook on every widget made): the watch must show then, and no more once it is drawn.
void expect_watch_while_drawing(const std::string& dir, int entries);

// Where a widget below a dialog's shell stands, for check_layout.
struct placed {
    const char* path; // below the root given to check_layout
    WidgetClass cls;
    Position x, y;
    Dimension width, height; // 0: not checked
    const char* label;       // nullptr: not checked
};
// Each widget is managed, of its class, at its place and size, wholly inside its parent
// (nothing clipped), and shows its label.
void check_layout(Widget root, const std::vector<placed>& table);
// A popped-up vendor shell of top_level with that title and size (0: not checked) that takes
// no grab, so the main window stays usable.
void check_popup_shell(Widget shell, const char* title, Dimension width = 0, Dimension height = 0);
// A popped-up shell that holds the grab of all input: the main window takes no button
// meanwhile.
void check_holds_grab(Widget shell);

// What a label shows as its picture: its label type, its pixmap and the one it shows while
// insensitive, and the pixmap's size (0 x 0 when it has none).
struct label_picture {
    unsigned char type = 0;
    Pixmap shown = 0, insensitive = 0;
    unsigned width = 0, height = 0;
};
label_picture picture_of(Widget label);

// The font a widget draws its text in: the default rendition of its render table, its font
// type (XmFONT_IS_FONT, XmFONT_IS_FONTSET ...) and font name, and whether it was loaded.
struct drawn_font {
    unsigned char type = 0xff;
    std::string name;
    bool loaded = false;
};
drawn_font font_of(Widget w);

// The items of a list widget, each as its whole text.
std::vector<std::string> list_items(Widget list);

// Delivers `bytes` in `target` to the icon area's transfer procedure, as the toolkit hands
// over a converted value at the end of a drop; the value is the receiver's to free, so it is
// allocated as the toolkit does.
void deliver_drop(const std::string& bytes, const char* target);

// Whether a pointer button on `w` would reach it: Xt drops it while a shell that does not
// hold `w` has an exclusive grab.
bool takes_buttons(Widget w);
bool main_window_takes_buttons();
