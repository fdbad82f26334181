// The About box.
#pragma once

// Opens a new About window.
void HelpAbout();

// The long title beside the picture, one line.
extern const char* const about_title;
// The credits under the picture, four lines broken at "\n".
extern const char* const about_credits;
