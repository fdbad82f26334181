/*
 * Fills one user class's row-column with its heading label and three toggles preset from a mode.
 */
#include "commands/permission_toggles.h"

#include "support/dialogs.h"

#include <Xm/Label.h>

std::array<Widget, 3> add_permission_toggles(Widget rc, const permission_class& cls, mode_t mode) {
    // The heading shows its own name.
    XtCreateManagedWidget(cls.heading, xmLabelWidgetClass, rc, nullptr, 0);
    std::array<Widget, 3> toggles{};
    // Index k pairs permission_kinds[k] with cls.bits[k].
    for (size_t k = 0; k < toggles.size(); ++k)
        toggles[k] = toggle_in(permission_kinds[k].name, rc, permission_kinds[k].label,
                               (mode & cls.bits[k]) != 0);
    return toggles;
}
