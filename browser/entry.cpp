#include "browser/main.h"

int main(int argc, char** argv) {
    fm_startup(argc, argv);
    XtAppMainLoop(app);
    return 0;
}
