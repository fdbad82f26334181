// Compiled with the support layer's include directories: a header of the browser, a layer
// above, must not be found.
#include "browser/main.h"
