// Built-in pictures of the icon area, in XPM 3 form.
#include "icons/browser_icons.h"

// XPM header: 16 wide, 16 high, three colours, one character per pixel; the three colour lines
// follow, then 16 rows of 16 characters each.
const char* folder_xpm[] = {
    "16 16 3 1",        "  c #FFFFFFFFFFFF", ". c #000000000000", "X c #FFFFFFFF0000",
    "                ", "                ",  "  .....         ",  " .XXXXX.        ",
    ".XXXXXXX......  ", ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",
    ".XXXXXXXXXXXXX. ", ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",
    ".XXXXXXXXXXXXX. ", " .............  ",  "                ",  "                ",
};

// Laid out like folder_xpm except for the fill colour X, and only 14 rows high, because one empty
// row is trimmed above and below the folder.
const char* sfolder_xpm[] = {
    "16 14 3 1",        "  c #FFFFFFFFFFFF", ". c #000000000000", "X c #0000FFFFFFFF",
    "                ", "  .....         ",  " .XXXXX.        ",  ".XXXXXXX......  ",
    ".XXXXXXXXXXXXX. ", ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",
    ".XXXXXXXXXXXXX. ", ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",  ".XXXXXXXXXXXXX. ",
    " .............  ", "                ",
};

// Uses colour names instead of numbers, and maps the space key to None, so the background is
// transparent rather than painted.
const char* sm_file_xpm[] = {
    "16 18 4 1",        "  s None c None",  ". c black",        "X c white",
    "o c gray50",       "                ", "  ..........    ", "  .XXXXXXX.o.   ",
    "  .XXXXXXX.oo.  ", "  .XXXXXXX..... ", "  .XXXXXXXXXXX. ", "  .XoooooooooX. ",
    "  .XXXXXXXXXXX. ", "  .XoooooooooX. ", "  .XXXXXXXXXXX. ", "  .XoooooooooX. ",
    "  .XXXXXXXXXXX. ", "  .XoooooooooX. ", "  .XXXXXXXXXXX. ", "  .XXXXXXXXXXX. ",
    "  ............. ", "                ", "                ",
};

// Unlike sm_file_xpm, every key here has a colour, including the outer X border, so the whole 16
// by 18 area is painted.
const char* linkfile_xpm[] = {
    "16 18 4 1",         "  c #000000000000", ". c #FFFFFFFF0000", "X c #FFFFFFFFFFFF",
    "o c #86177DF779E7", "XXXXXXXXXXXXXXXX",  "XX          XXXX",  "XX oooooooo  XXX",
    "XX oooooooo o XX",  "XX oooooooo    X",  "XX ooooooooooo X",  "XX oo..ooooooo X",
    "XX o...ooooooo X",  "XX ....ooooooo X",  "XX o...oo.oooo X",  "XX oo..oo..ooo X",
    "XX ooo.......o X",  "XX oooooo..ooo X",  "XX oooooo.oooo X",  "XX ooooooooooo X",
    "XX             X",  "XXXXXXXXXXXXXXXX",  "XXXXXXXXXXXXXXXX",
};
