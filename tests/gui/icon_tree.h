// The icon area as one line per child of fm_container, in child order: widget name, label,
// picture (by its role, so that two processes compare), managed or not, x, y, width and
// height. A redraw that keeps icons is right when its tree equals a fresh drawing's.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> icon_tree();
