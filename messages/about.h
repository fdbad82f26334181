// The About box (HelpAbout, declared with the help windows in messages/helpsys.h).
#pragma once

#include "messages/helpsys.h"

// The long title beside the picture, one line.
extern const char* const about_title;
// The credits under the picture, four lines broken at "\n".
extern const char* const about_credits;
