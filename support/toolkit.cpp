/*
 * Defines the shared toolkit context and application shell, both null until start-up sets them.
 */
#include "support/toolkit.h"

XtAppContext app = nullptr;
Widget top_level = nullptr;
