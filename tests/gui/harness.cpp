#include "tests/gui/harness.h"

#include "browser/getdir.h"
#include "browser/filearea.h"
#include "browser/selection.h"
#include "support/xmholders.h"
#include "tests/support/test_support.h"

#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>
#include <Xm/Container.h>
#include <Xm/IconG.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::unique_ptr<TempDir> home;

class StartupEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        home = std::make_unique<TempDir>();
        const std::string& h = home->path();
        mkdir((h + "/alpha").c_str(), 0755);
        mkdir((h + "/beta").c_str(), 0755);
        write_file(h + "/zeta.txt", "text\n");
        write_file(h + "/run.sh", "#!/bin/sh\nexit 0\n", 0755);
        symlink("alpha", (h + "/link").c_str());
        setenv("HOME", h.c_str(), 1);
        static char arg0[] = "quorvel";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        fm_startup(argc, argv);
        pump();
    }
    void TearDown() override { home.reset(); }
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new StartupEnvironment);

bool alive(Widget w) { return w && !w->core.being_destroyed; }

} // namespace

const std::string& fixture_home() { return home->path(); }

void pump() {
    for (int round = 0; round < 5; ++round) {
        XSync(XtDisplay(top_level), False);
        while (XtAppPending(app)) XtAppProcessEvent(app, XtIMAll);
    }
}

Widget named(Widget root, const std::string& path) { return XtNameToWidget(root, path.c_str()); }

std::vector<Widget> popups(const std::string& name) {
    std::vector<Widget> out;
    for (Cardinal i = 0; i < top_level->core.num_popups; ++i) {
        Widget p = top_level->core.popup_list[i];
        if (alive(p) && (name.empty() || name == XtName(p))) out.push_back(p);
    }
    return out;
}

std::vector<Widget> live_children(Widget w) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> out;
    for (Cardinal i = 0; i < count; ++i)
        if (alive(children[i])) out.push_back(children[i]);
    return out;
}

std::string shell_title(Widget shell) {
    char* title = nullptr;
    XtVaGetValues(shell, XmNtitle, &title, nullptr);
    return title ? title : "";
}

std::string label_text(Widget w) {
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    std::string text = xmstring_text(s);
    if (s) XmStringFree(s);
    return text;
}

std::string message_text(Widget box) {
    XmString s = nullptr;
    XtVaGetValues(box, XmNmessageString, &s, nullptr);
    std::string text = xmstring_text(s);
    if (s) XmStringFree(s);
    return text;
}

std::string text_value(Widget w) {
    char* v = nullptr;
    XtVaGetValues(w, XmNvalue, &v, nullptr);
    XtText owner(v);
    return owner.str();
}

std::string field_text() { return text_value(fm_textfield); }

std::string main_title() { return shell_title(top_level); }

std::vector<std::string> icon_names() {
    std::vector<std::string> out;
    for (Widget w : live_children(fm_container))
        if (XmIsIconGadget(w) && XtIsManaged(w)) out.push_back(XtName(w));
    return out;
}

Widget icon_named(const std::string& name) {
    for (Widget w : live_children(fm_container))
        if (XmIsIconGadget(w) && name == XtName(w)) return w;
    return nullptr;
}

Pixmap icon_pixmap(Widget icon) {
    Pixmap p = 0;
    XtVaGetValues(icon, XmNsmallIconPixmap, &p, nullptr);
    return p;
}

void select_icon(const std::string& name) {
    Widget icon = name.empty() ? nullptr : icon_named(name);
    if (!name.empty()) {
        ASSERT_NE(icon, nullptr) << "no icon " << name;
    }
    WidgetList list = icon ? &icon : nullptr;
    XtVaSetValues(fm_container, XmNselectedObjects, list, XmNselectedObjectCount, icon ? 1 : 0,
                  nullptr);
    fm_container_select(fm_container, nullptr, nullptr);
}

void show_dir(const std::string& path) {
    load_dir(path.c_str());
    DrawFileArea();
    pump();
}

void activate_menu_item(const std::string& item_name) {
    Widget menubar = named(top_level, "fm_main_window.menubar");
    ASSERT_NE(menubar, nullptr);
    Widget item = nullptr;
    for (const char* menu : {"file_pulldown", "dir_pulldown", "share_pulldown", "help_pulldown"}) {
        Widget pulldown = named(menubar, std::string("*") + menu);
        if (pulldown && (item = named(pulldown, item_name))) break;
    }
    ASSERT_NE(item, nullptr) << "no menu item " << item_name;
    XtCallCallbacks(item, XmNactivateCallback, nullptr);
    pump();
}

void close_by_window_manager(Widget shell) {
    Display* dpy = XtDisplay(shell);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = XtWindow(shell);
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &ev);
    pump();
}
