// Small owners for toolkit-allocated values, so no return path leaks one.
#pragma once

#include <Xm/Xm.h>

#include <cstdint>
#include <string>

// A compound string, freed with XmStringFree when the holder goes.
class XmStr {
  public:
    explicit XmStr(XmString s) : s_(s) {}
    // One line in the default character set (XmStringCreateSimple).
    static XmStr simple(const std::string& text) {
        return XmStr(XmStringCreateSimple(const_cast<char*>(text.c_str())));
    }
    // One segment in the default character set, "\n" taken literally (XmStringCreate).
    static XmStr plain(const std::string& text) {
        return XmStr(XmStringCreate(const_cast<char*>(text.c_str()),
                                    const_cast<char*>(XmFONTLIST_DEFAULT_TAG)));
    }
    // Broken into lines at each "\n" (XmStringCreateLtoR).
    static XmStr lines(const std::string& text) {
        return XmStr(XmStringCreateLtoR(const_cast<char*>(text.c_str()),
                                        const_cast<char*>(XmFONTLIST_DEFAULT_TAG)));
    }
    ~XmStr() {
        if (s_) XmStringFree(s_);
    }
    XmStr(const XmStr&) = delete;
    XmStr& operator=(const XmStr&) = delete;
    operator XmString() const { return s_; }
    XmString get() const { return s_; }

  private:
    XmString s_;
};

// Text handed out by the toolkit (XmTextFieldGetString and the like), freed with XtFree.
class XtText {
  public:
    explicit XtText(char* p) : p_(p) {}
    ~XtText() {
        if (p_) XtFree(p_);
    }
    XtText(const XtText&) = delete;
    XtText& operator=(const XtText&) = delete;
    const char* get() const { return p_; }
    std::string str() const { return p_ ? std::string(p_) : std::string(); }

  private:
    char* p_;
};

// Two ways to read a compound string back as text; they differ on a string of several
// segments.
//
// xmstring_text: the whole text, every segment of it, with "\n" at each separator and "\t"
// at each tab (empty for none). For what a label, a message or a list item shows: the tests
// that check a window's words, a dropped item's name.
std::string xmstring_text(XmString s);

// xmstring_ltor: the text as XmStringGetLtoR gives it for the default character set, its
// first segment only. For a string the user typed into a one-line field of a toolkit dialog
// (a prompt's value), read as the toolkit itself reads it. False (and `text` untouched) when
// there is none.
bool xmstring_ltor(XmString s, std::string& text);

// A small integer (a menu code, a topic number) carried in a callback's client value, and back.
inline XtPointer int_client(intptr_t value) {
    return reinterpret_cast<XtPointer>(value);
}
inline int client_int(XtPointer client) {
    return static_cast<int>(reinterpret_cast<intptr_t>(client));
}
