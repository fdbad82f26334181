// Compiled with the support layer's include directories: its own headers are found.
#include "support/paths.h"
