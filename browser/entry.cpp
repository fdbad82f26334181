#include "browser/main.h"
#include "support/process.h"

int main(int argc, char** argv) {
    // Before anything opens a descriptor: see support/process.h.
    open_standard_descriptors();
    ignore_broken_pipes();
    fm_startup(argc, argv);
    XtAppMainLoop(app);
    return 0;
}
