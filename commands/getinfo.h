// The information window of File/Info.
#pragma once

#include <X11/Intrinsic.h>

#include <pwd.h>
#include <string>
#include <sys/stat.h>

// The window's picture, made on the first opening and kept for the life of the program;
// 0 until then, and again after a failed conversion so the next opening retries.
extern Pixmap infopix;

void display_info(const char* path);
void InfoDone(Widget w, XtPointer client, XtPointer call);

// The texts the window shows, "\n" breaking lines.
// "PATH\n[Directory]" for a directory, "PATH\nSize: N bytes" for anything else.
std::string info_name_text(const std::string& path, const struct stat& st);
// Full name, login name and ids with an owner record (pw may be null: unknown owner).
std::string info_owner_text(const struct stat& st, const struct passwd* pw);
// "Permissions: " and the whole mode in octal, type bits included, then "d".
std::string info_permissions_text(mode_t mode);
