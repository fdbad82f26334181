#include "support/xmholders.h"

std::string xmstring_text(XmString s) {
    if (!s) return {};
    char* text = nullptr;
    if (!XmStringGetLtoR(s, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text) || !text) return {};
    XtText owner(text);
    return owner.str();
}
