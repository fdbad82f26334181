// Benchmark (not a test): draws a directory of N entries with names of mixed length in the
// realized main window, and beside it the toolkit's floor for the same icons.
//   bench_draw program N - load_dir, then DrawFileArea of the fresh directory; then, each
//                          as pressing Enter in the path field makes it: a redraw of
//                          another directory of N entries, a reload of that one unchanged,
//                          and a reload after 1 % of its entries were renamed
//   bench_draw draw N    - the program's first drawing alone (for the largest directories,
//                          where each drawing takes minutes)
//   bench_draw floor N   - the same number of bare icon gadgets (only their names, the same
//                          names) made unmanaged in a container sized to their grid first,
//                          and managed in one call; then all destroyed and made again
//   bench_draw floor-draw N - the floor's first drawing alone
// Prints one line: mode, N, seconds of the load (program only), of the first drawing, of
// the redraw (each until the X server has handled everything), of the two reloads (program
// only), peak RSS in KiB.
#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/main.h"
#include "support/childproc.h"
#include "support/resourcelist.h"
#include "tests/gui/key_event.h"

#include <X11/keysym.h>
#include <Xm/Container.h>
#include <Xm/IconG.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void settle() {
    for (int round = 0; round < 3; ++round) {
        XSync(XtDisplay(top_level), False);
        while (XtAppPending(app))
            XtAppProcessEvent(app, XtIMAll);
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_rss_kib() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A tenth of the entries are directories, the rest files; the names run from a few
// characters to some forty, in both cases, as a real directory's do.
std::string make_directory(int entries, const std::string& prefix = "") {
    char templ[] = "/tmp/quorvel-bench-XXXXXX";
    std::string dir = mkdtemp(templ);
    static const char* const stems[] = {"a",
                                        "Makefile",
                                        "notes",
                                        "photo_",
                                        "Quarterly report ",
                                        "x-",
                                        "backup-of-the-old-configuration-",
                                        "README.",
                                        "data_set_",
                                        "invoice "};
    constexpr size_t stem_count = sizeof stems / sizeof stems[0];
    for (int i = 0; i < entries - 2; ++i) {
        std::string name = prefix + stems[static_cast<size_t>(i) % stem_count] + std::to_string(i);
        if (i % 7 == 3) name += ".tar.gz";
        std::string path = dir + "/" + name;
        if (i % 10 == 0)
            mkdir(path.c_str(), 0755);
        else
            close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    return dir;
}

// Renames every hundredth entry: 1 % of the icons go, as many new ones come.
void change_one_percent(const std::string& dir) {
    int n = 0;
    for (int i = 0; i < fileptr; ++i) {
        const std::string& name = files[static_cast<size_t>(i)].name;
        if (name == "." || name == ".." || n++ % 100 != 0) continue;
        std::string from = dir + "/" + name;
        rename(from.c_str(), (from + ".renamed").c_str());
    }
}

// Types `path` into the path field and presses Return, as the user would: the drawing runs
// inside the toolkit's dispatch of the key.
void press_return(const std::string& path) {
    XmTextFieldSetString(fm_textfield, const_cast<char*>(path.c_str()));
    XmProcessTraversal(fm_textfield, XmTRAVERSE_CURRENT);
    settle();
    XEvent ev = key_press_event(fm_textfield, XK_Return);
    XSendEvent(XtDisplay(fm_textfield), XtWindow(fm_textfield), True, KeyPressMask, &ev);
    settle();
}

// The floor: bare gadgets, each named as an entry, in the order the program makes them,
// in a container given its cell and its size before they are managed in one call, while
// it is unmapped (so that no placing queues an exposure).
std::vector<Widget> make_bare_gadgets(const std::vector<std::string>& names) {
    XtUnmapWidget(fm_container);
    std::vector<Widget> made;
    made.reserve(names.size());
    Dimension cell_width = 1, cell_height = 1;
    for (const std::string& name : names) {
        Widget w = XtCreateWidget(name.c_str(), xmIconGadgetClass, fm_container, nullptr, 0);
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        cell_width = std::max(cell_width, width);
        cell_height = std::max(cell_height, height);
        made.push_back(w);
    }
    Dimension area_width = 0;
    XtVaGetValues(fm_scroll1, XmNwidth, &area_width, nullptr);
    int columns = std::max(1, area_width / cell_width);
    int rows_fit = 32767 / cell_height;
    columns = std::max(columns, (static_cast<int>(names.size()) + rows_fit - 1) / rows_fit);
    int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    ResourceList()
        .add(XmNlargeCellWidth, cell_width)
        .add(XmNlargeCellHeight, cell_height)
        .add(XmNwidth, static_cast<Dimension>(std::max<int>(area_width, columns * cell_width)))
        .add(XmNheight, static_cast<Dimension>(rows * cell_height))
        .set_on(fm_container);
    XtManageChildren(made.data(), static_cast<Cardinal>(made.size()));
    XtMapWidget(fm_container);
    return made;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_draw program|floor N\n");
        return 2;
    }
    std::string mode = argv[1];
    int entries = atoi(argv[2]);
    const bool draw_only = mode == "draw" || mode == "floor-draw";
    if (mode == "draw") mode = "program";
    if (mode == "floor-draw") mode = "floor";
    std::string dir = make_directory(entries);

    setenv("HOME", "/", 1);
    int xt_argc = 1;
    char arg0[] = "quorvel";
    char* xt_argv[] = {arg0, nullptr};
    fm_startup(xt_argc, xt_argv);
    XtPopup(top_level, XtGrabNone);
    settle();

    double load = 0, first = 0, again = 0, reload = 0, reload_changed = 0;
    std::string other;
    if (mode == "program") {
        if (!draw_only) other = make_directory(entries, "other ");
        auto start = std::chrono::steady_clock::now();
        load_dir(dir.c_str());
        load = seconds_since(start);
        start = std::chrono::steady_clock::now();
        DrawFileArea();
        settle();
        first = seconds_since(start);
    }
    if (mode == "program" && !draw_only) {
        auto start = std::chrono::steady_clock::now();
        press_return(other);
        again = seconds_since(start);
        start = std::chrono::steady_clock::now();
        press_return(other);
        reload = seconds_since(start);
        change_one_percent(other);
        start = std::chrono::steady_clock::now();
        press_return(other);
        reload_changed = seconds_since(start);
        if (current_wd != other) {
            fprintf(stderr, "bench_draw: the path field did not open %s\n", other.c_str());
            return 1;
        }
    }
    std::vector<Widget> made;
    std::vector<std::string> names;
    if (mode == "floor") {
        // The names in the program's order (directories first), then an empty container
        // that the program no longer lays out when the window changes: the floor is the
        // toolkit's alone.
        XtRemoveCallback(XtParent(fm_container), XmNresizeCallback, ContainerResizeCB, nullptr);
        load_dir(dir.c_str());
        for (int kind : {0, 2}) {
            for (int i = 0; i < fileptr; ++i)
                if ((files[static_cast<size_t>(i)].kind == 0) == (kind == 0))
                    names.push_back(files[static_cast<size_t>(i)].name);
        }
        fileptr = 0;
        DrawFileArea();
        settle();
        auto start = std::chrono::steady_clock::now();
        made = make_bare_gadgets(names);
        settle();
        first = seconds_since(start);
    }
    if (mode == "floor" && !draw_only) {
        auto start = std::chrono::steady_clock::now();
        XtUnmapWidget(fm_container);
        XtUnmanageChildren(made.data(), static_cast<Cardinal>(made.size()));
        for (Widget w : made)
            XtDestroyWidget(w);
        made = make_bare_gadgets(names);
        settle();
        again = seconds_since(start);
    }
    printf("%s %d %.3f %.3f %.3f %.3f %.3f %ld\n", mode.c_str(), entries, load, first, again,
           reload, reload_changed, peak_rss_kib());
    run_and_wait({"rm", "-rf", "--", dir});
    if (!other.empty()) run_and_wait({"rm", "-rf", "--", other});
    return 0;
}
