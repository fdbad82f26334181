// The About box's picture: an atom, 61 by 61 pixels in 185 colours.
#pragma once

extern const char* atom_xpm[];
