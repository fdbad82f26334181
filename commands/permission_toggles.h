// The permission toggles that the Create dialog and the Info window both show: a row-column
// for each class of user (User, Group, Others), holding a heading and a Read, Write and
// Execute toggle, each standing for one mode bit. The names and labels are the same in both,
// so both take them from here.
#pragma once

#include <X11/Intrinsic.h>

#include <array>
#include <sys/stat.h>
#include <sys/types.h>

// One toggle of a class: its widget name and label. In the order shown, read first.
struct permission_kind {
    const char* name;
    const char* label;
};
inline constexpr permission_kind permission_kinds[3] = {
    {"read", "Read"}, {"write", "Write"}, {"execute", "Execute"}};

// One class of user: the row-column holding it, its heading (the label's name and text), and
// the mode bit of each toggle, in the order of permission_kinds.
struct permission_class {
    const char* rc_name;
    const char* heading;
    mode_t bits[3];
};
inline constexpr permission_class permission_classes[3] = {
    {"info_rc1", "User", {S_IRUSR, S_IWUSR, S_IXUSR}},
    {"info_rc2", "Group", {S_IRGRP, S_IWGRP, S_IXGRP}},
    {"info_rc3", "Others", {S_IROTH, S_IWOTH, S_IXOTH}},
};

// Fills `rc`, the row-column of `cls`, with its heading and its three toggles, each set as
// its bit is in `mode` (without running a callback). Returns the toggles, read first, for
// the caller's callbacks.
std::array<Widget, 3> add_permission_toggles(Widget rc, const permission_class& cls, mode_t mode);
