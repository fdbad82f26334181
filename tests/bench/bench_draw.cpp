// Benchmark (not a test): loads and draws a directory of N entries in the realized main
// window, and times the toolkit creating N bare icon gadgets in one batch for comparison.
//   bench_draw program N   - load_dir + DrawFileArea of a fresh directory, then a redraw
//   bench_draw bare N      - N icon gadgets with only their names, managed in one call
//   bench_draw load N      - load_dir alone: reading, taking each entry's status, sorting
// Prints one line: mode, N, seconds of the first drawing, seconds of a redraw, peak RSS.
#include "browser/filearea.h"
#include "browser/getdir.h"
#include "browser/main.h"
#include "support/childproc.h"

#include <Xm/Container.h>
#include <Xm/IconG.h>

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
    XSync(XtDisplay(top_level), False);
    while (XtAppPending(app))
        XtAppProcessEvent(app, XtIMAll);
    XSync(XtDisplay(top_level), False);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_rss_kib() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string make_directory(int entries) {
    char templ[] = "/tmp/quorvel-bench-XXXXXX";
    std::string dir = mkdtemp(templ);
    // A tenth of the entries are directories, the rest files, with names of mixed case.
    for (int i = 0; i < entries - 2; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s%06d", (i % 3) ? "entry-" : "Entry_", i);
        std::string path = dir + "/" + name;
        if (i % 10 == 0)
            mkdir(path.c_str(), 0755);
        else
            close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_draw program|bare|load N\n");
        return 2;
    }
    std::string mode = argv[1];
    int entries = atoi(argv[2]);
    std::string dir = make_directory(entries);

    setenv("HOME", "/", 1);
    int xt_argc = 1;
    char arg0[] = "quorvel";
    char* xt_argv[] = {arg0, nullptr};
    fm_startup(xt_argc, xt_argv);
    XtPopup(top_level, XtGrabNone);
    settle();

    double first = 0, again = 0;
    if (mode == "load") {
        auto start = std::chrono::steady_clock::now();
        load_dir(dir.c_str());
        first = seconds_since(start);
    } else if (mode == "program") {
        auto start = std::chrono::steady_clock::now();
        load_dir(dir.c_str());
        DrawFileArea();
        settle();
        first = seconds_since(start);
        start = std::chrono::steady_clock::now();
        refresh();
        settle();
        again = seconds_since(start);
    } else {
        // Empty the container first, as the program's drawing of "/" left icons in it.
        load_dir(dir.c_str());
        fileptr = 0;
        DrawFileArea();
        settle();
        auto start = std::chrono::steady_clock::now();
        std::vector<Widget> made;
        made.reserve(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            std::string name = "g" + std::to_string(i);
            made.push_back(
                XtCreateWidget(name.c_str(), xmIconGadgetClass, fm_container, nullptr, 0));
        }
        XtManageChildren(made.data(), static_cast<Cardinal>(made.size()));
        XmContainerRelayout(fm_container);
        settle();
        first = seconds_since(start);
    }
    printf("%s %d %.3f %.3f %ld\n", mode.c_str(), entries, first, again, peak_rss_kib());
    run_and_wait({"rm", "-rf", "--", dir});
    return 0;
}
