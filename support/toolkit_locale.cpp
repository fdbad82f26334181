#include "support/toolkit_locale.h"

#include "support/resourcelist.h"
#include "support/visible.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What the toolkit is told the language is: it names the directories searched for
// application-defaults files.
std::string language;

String toolkit_language(Display*, String xnl_language, XtPointer) {
    const char* wanted = xnl_language && *xnl_language ? xnl_language : "";
    // Only the character type: collation, numbers and messages stay those of the C locale,
    // so sorting and every text the program writes are what they always were.
    if (setlocale(LC_CTYPE, wanted) && current_name_reading() == name_reading::utf8 &&
        XSupportsLocale()) {
        XSetLocaleModifiers("");
        language = setlocale(LC_CTYPE, nullptr);
        return const_cast<char*>(language.c_str());
    }
    setlocale(LC_CTYPE, "C");
    // As without a language procedure: the resource, else LANG, names the language.
    const char* lang = getenv("LANG");
    language = *wanted ? wanted : (lang ? lang : "");
    return const_cast<char*>(language.c_str());
}

// The fields of an XLFD name ("-foundry-family-weight-slant-...-registry-encoding"): 14
// after the leading "-", or none when `name` is not one.
std::vector<std::string> xlfd_fields(const std::string& name) {
    if (name.empty() || name[0] != '-') return {};
    std::vector<std::string> fields;
    size_t start = 1;
    while (true) {
        size_t dash = name.find('-', start);
        fields.push_back(name.substr(start, dash == std::string::npos ? dash : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (fields.size() != 14) return {};
    return fields;
}

std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool is_number(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s != "0";
}

// The pixel size of the font the server gives for `name`, read from its full name; empty
// when there is no such font.
std::string served_pixel_size(Display* display, const std::string& name) {
    XFontStruct* font = XLoadQueryFont(display, name.c_str());
    if (!font) return {};
    std::string size;
    unsigned long atom = 0;
    if (XGetFontProperty(font, XA_FONT, &atom)) {
        if (char* full = XGetAtomName(display, static_cast<Atom>(atom))) {
            std::vector<std::string> fields = xlfd_fields(full);
            if (!fields.empty() && is_number(fields[6])) size = fields[6];
            XFree(full);
        }
    }
    XFreeFont(display, font);
    return size;
}

struct font_resource {
    std::vector<XrmBinding> bindings;
    std::vector<XrmQuark> quarks; // ended by NULLQUARK
    std::string value;
};

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every entry whose last name is a font list (fontList, labelFontList, FontList ...).
Bool collect_font_lists(XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks,
                        XrmRepresentation* type, XrmValue* value, XPointer closure) {
    size_t n = 0;
    while (quarks[n] != NULLQUARK)
        ++n;
    if (n == 0 || *type != XrmPermStringToQuark(XtRString) || !value->addr) return False;
    std::string last = XrmQuarkToString(quarks[n - 1]);
    if (!ends_with(last, "FontList") && !ends_with(last, "fontList")) return False;
    font_resource r;
    r.bindings.assign(bindings, bindings + n);
    r.quarks.assign(quarks, quarks + n + 1);
    r.value = static_cast<const char*>(value->addr);
    reinterpret_cast<std::vector<font_resource>*>(closure)->push_back(std::move(r));
    return False;
}

} // namespace

void set_toolkit_language() {
    XtSetLanguageProc(nullptr, toolkit_language, nullptr);
}

std::string font_set_of(const std::string& value, const std::string& pixel_size) {
    std::string name = trimmed(value);
    if (name.empty()) return {};
    // Several entries, a font set already, or an entry with a tag: the user's own syntax.
    if (name.find_first_of(",;:=") != std::string::npos) return {};
    std::vector<std::string> fields = xlfd_fields(name);
    // The entry's own pixel size, else the one asked for, else any.
    std::string size = "*";
    if (!fields.empty() && is_number(fields[6]))
        size = fields[6];
    else if (is_number(pixel_size))
        size = pixel_size;
    std::string weight = fields.empty() ? "*" : fields[2];
    std::string slant = fields.empty() ? "*" : fields[3];
    return name + ";-*-*-" + weight + "-" + slant + "-*-*-" + size + "-*-*-*-*-*-*-*" +
           ";-*-*-*-*-*-*-" + size + "-*-*-*-*-*-*-*:";
}

void fonts_as_font_sets(Display* display) {
    if (current_name_reading() != name_reading::utf8) return;
    XrmDatabase db = XtDatabase(display);
    if (!db) return;
    std::vector<font_resource> found;
    XrmQuark everything[] = {NULLQUARK};
    XrmEnumerateDatabase(db, everything, everything, XrmEnumAllLevels, collect_font_lists,
                         reinterpret_cast<XPointer>(&found));
    for (font_resource& r : found) {
        if (font_set_of(r.value).empty()) continue;
        std::string name = trimmed(r.value);
        std::vector<std::string> fields = xlfd_fields(name);
        std::string size =
            !fields.empty() && is_number(fields[6]) ? "" : served_pixel_size(display, name);
        std::string set = font_set_of(name, size);
        XrmQPutStringResource(&db, r.bindings.data(), r.quarks.data(), set.c_str());
    }
}

void set_window_title(Widget shell, const std::string& title) {
    XtVaSetValues(shell, XtNtitle, title.c_str(), nullptr);
    utf8_window_name(shell);
}

void utf8_window_name(Widget shell) {
    if (!XtIsRealized(shell) || current_name_reading() != name_reading::utf8) return;
    char* title = nullptr;
    XtVaGetValues(shell, XtNtitle, &title, nullptr);
    if (!title) return;
    Display* display = XtDisplay(shell);
    XChangeProperty(display, XtWindow(shell), XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(title), static_cast<int>(strlen(title)));
}

void latin_columns(Widget field) {
    XmRenderTable fonts = nullptr;
    XtVaGetValues(field, XmNrenderTable, &fonts, nullptr);
    if (!fonts) return;
    XmRendition r = XmRenderTableGetRendition(fonts, const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    if (!r) return;
    unsigned char type = 0;
    char* set_name = nullptr;
    ResourceList get;
    get.add(XmNfontType, &type).add(XmNfontName, &set_name);
    XmRenditionRetrieve(r, get.data(), get.size());
    std::string named = set_name && type == XmFONT_IS_FONTSET ? set_name : "";
    XmRenditionFree(r);
    // The set lists the resource's own font first.
    named = named.substr(0, named.find(','));
    if (named.empty()) return;

    // A field like this one, unmanaged, with that font alone: the width it takes is the
    // width this one has in every other locale.
    ResourceList font;
    font.add(XmNfontName, named.c_str())
        .add(XmNfontType, XmFONT_IS_FONT)
        .add(XmNloadModel, XmLOAD_IMMEDIATE);
    XmRendition plain = XmRenditionCreate(field, const_cast<char*>(XmFONTLIST_DEFAULT_TAG),
                                          font.data(), font.size());
    XmRenderTable table = XmRenderTableAddRenditions(nullptr, &plain, 1, XmMERGE_NEW);
    XmRenditionFree(plain);
    // As fontList, the name the resource database gives it by, so that one is overridden.
    ResourceList like_r;
    like_r.add(XmNfontList, table);
    Widget like = XtCreateWidget(XtName(field), xmTextFieldWidgetClass, XtParent(field),
                                 like_r.data(), like_r.size());
    XmRenderTableFree(table);
    Dimension width = 0;
    XtVaGetValues(like, XmNwidth, &width, nullptr);
    XtDestroyWidget(like);
    if (width) ResourceList().add(XmNwidth, width).set_on(field);
}
