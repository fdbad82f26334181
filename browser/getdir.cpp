#include "browser/getdir.h"

#include "browser/filearea.h"
#include "browser/main.h"
#include "support/resourcelist.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

std::vector<dirlist_entry> files;
int fileptr = 0;
int nfiles = 100;
std::string current_wd;

namespace {

constexpr int growth_step = 100;
constexpr int min_free_slots = 10;

int entry_kind(int dir_fd, const char* name) {
    struct stat st;
    // An entry whose status cannot be taken (a directory that may be read but not searched,
    // an entry gone since it was read) is listed as an ordinary entry.
    if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return entry_other;
    if (S_ISDIR(st.st_mode)) return entry_directory;
    return S_ISLNK(st.st_mode) ? entry_link : entry_other;
}

void show_current_dir() {
    if (top_level) {
        std::string title = "quorvel: " + current_wd;
        ResourceList r;
        r.add(XmNtitle, title.c_str()).set_on(top_level);
    }
    if (fm_textfield) {
        ResourceList r;
        r.add(XmNvalue, current_wd.c_str()).set_on(fm_textfield);
    }
}

} // namespace

void allocate_dir_list() {
    nfiles = growth_step;
    files.assign(static_cast<size_t>(nfiles), dirlist_entry{});
    fileptr = 0;
}

int load_dir(const char* path) {
    errno = 0;
    if (!path) return 1;
    std::string wanted(path); // path may be current_wd itself
    DIR* d = opendir(wanted.c_str());
    if (!d) return 1;
    if (files.size() < static_cast<size_t>(nfiles)) files.resize(static_cast<size_t>(nfiles));
    clear_dir_list();
    int fd = dirfd(d);
    while (struct dirent* e = readdir(d)) {
        dirlist_entry& slot = files[static_cast<size_t>(fileptr)];
        slot.name = e->d_name;
        slot.kind = entry_kind(fd, e->d_name);
        ++fileptr;
        if (nfiles - fileptr < min_free_slots) {
            nfiles += growth_step;
            files.resize(static_cast<size_t>(nfiles));
        }
    }
    closedir(d);
    sort_dir();
    current_wd = std::move(wanted);
    show_current_dir();
    return 0;
}

void clear_dir_list() {
    for (int i = 0; i < fileptr; ++i) {
        files[static_cast<size_t>(i)].name.clear();
        files[static_cast<size_t>(i)].name.shrink_to_fit();
    }
    fileptr = 0;
}

int compare_name(const dirlist_entry& a, const dirlist_entry& b) {
    return std::strcmp(a.name.c_str(), b.name.c_str());
}

void sort_dir() {
    // strcmp order (unsigned bytes); names in one directory are distinct, so the order is total.
    std::sort(
        files.begin(), files.begin() + fileptr,
        [](const dirlist_entry& a, const dirlist_entry& b) { return compare_name(a, b) < 0; });
}

void refresh() {
    load_dir(current_wd.c_str());
    DrawFileArea();
}

std::string getparent() {
    const std::string& wd = current_wd;
    if (wd.empty()) return {};
    size_t last = wd.rfind('/');
    if (last != std::string::npos && last > 0) return wd.substr(0, last);
    if (wd[0] == '/') return "/";
    // A relative name with no "/" after its first character: go up lexically.
    if (wd == ".") return "..";
    if (wd == "..") return "../..";
    return ".";
}

