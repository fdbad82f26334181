// The picture of the information window: a lower-case i in an oval, black on light grey.
#pragma once

extern const char* infobig_xpm[];
