/*
 * Reads a compound string back as plain text in two ways. xmstring_text walks every component
 * through a context, turning text into characters, separators into newlines and tabs into tabs.
 * xmstring_ltor asks the toolkit for the default-tag text and hands its buffer to an XtText, which
 * frees it.
 */
#include "support/xmholders.h"

std::string xmstring_text(XmString s) {
    if (!s) return {};
    XmStringContext context = nullptr;
    if (!XmStringInitContext(&context, s)) return {};
    std::string out;
    for (;;) {
        unsigned int length = 0;
        XtPointer value = nullptr;
        XmStringComponentType type = XmStringGetNextTriple(context, &length, &value);
        if (type == XmSTRING_COMPONENT_END) break;
        if ((type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT) && value)
            out.append(static_cast<const char*>(value), length);
        else if (type == XmSTRING_COMPONENT_SEPARATOR)
            out += '\n';
        else if (type == XmSTRING_COMPONENT_TAB)
            out += '\t';
        // Each component's value is freed, whatever its type, before the next one is fetched.
        XtFree(static_cast<char*>(value));
    }
    XmStringFreeContext(context);
    return out;
}

bool xmstring_ltor(XmString s, std::string& text) {
    char* raw = nullptr;
    if (!s || !XmStringGetLtoR(s, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &raw) || !raw)
        return false;
    XtText owner(raw);
    text = owner.str();
    return true;
}
