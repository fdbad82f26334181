#include "browser/menucallback.h"

#include "browser/getdir.h"
#include "browser/main.h"
#include "commands/dircmd.h"
#include "commands/filecmd.h"
#include "commands/findfile.h"
#include "commands/getinfo.h"
#include "messages/helpsys.h"
#include "support/xmholders.h"

#include <Xm/Container.h>

#include <cstdint>
#include <cstdlib>

bool selected_icon_name(std::string& name) {
    WidgetList selected = nullptr;
    int count = 0;
    XtVaGetValues(fm_container, XmNselectedObjects, &selected, XmNselectedObjectCount, &count,
                  nullptr);
    // The container hands out a fresh copy of its selection list on every read.
    bool have = count > 0 && selected;
    if (have) name = XtName(selected[0]);
    XtFree(reinterpret_cast<char*>(selected));
    return have;
}

void MenuCallback(Widget, XtPointer client, XtPointer) {
    int code = client_int(client);
    std::string name;
    bool have_selection = selected_icon_name(name);
    std::string path = have_selection ? join_path(current_wd, name) : std::string();
    const char* selected_path = have_selection ? path.c_str() : nullptr;

    switch (code) {
    case 101:
        if (have_selection)
            RunSelectedFile(selected_path);
        else
            RunUnselectedFile();
        break;
    case 102:
        CopyFile(selected_path);
        break;
    case 103:
        MoveFile(selected_path);
        break;
    case 104:
        if (have_selection) DeleteFile(selected_path);
        break;
    case 105:
        display_info(have_selection ? selected_path : current_wd.c_str());
        break;
    case 106:
        exit(0);
    case 107:
        FindFileDialog();
        break;
    case 400:
        dir_create_func();
        break;
    case 401:
        chdir_goto();
        break;
    case 402:
        chdir_home();
        break;
    case 403:
        chdir_up();
        break;
    case 1000:
        GeneralHelp();
        break;
    case 1002:
        HelpAbout();
        break;
    default:
        break; // the Share codes 300 to 303 are served by the share administration
    }
}
