// The directory list: the entries of the directory shown in the main window, and its path.
#pragma once

#include <string>
#include <vector>

// The kind of a directory entry: a directory, any other entry, or a symbolic link (whatever
// it points to); a link is the kind of an other entry plus one.
constexpr int entry_directory = 0;
constexpr int entry_other = 2;
constexpr int entry_link = 3;

struct dirlist_entry {
    std::string name;
    int kind = entry_other;
};

extern std::vector<dirlist_entry> files; // files.size() is the capacity, nfiles
extern int fileptr;                      // valid entries
extern int nfiles;                       // capacity: 100 at start, grown by 100
extern std::string current_wd;           // the directory shown, exactly as it was loaded

// Reads `path` into the list, sorts it, makes it the current directory and shows it in
// the window title and the path field. 0 when read; 1 when it cannot be opened (a null
// path included), in which case nothing changes. The icons are left to DrawFileArea().
int load_dir(const char* path);
void clear_dir_list();
void sort_dir();
int compare_name(const dirlist_entry& a, const dirlist_entry& b);
// load_dir(current_wd) followed by DrawFileArea().
void refresh();
// The lexical parent of current_wd; nothing is looked up on disk.
std::string getparent();
// Room for the first 100 entries; called once by start-up.
void allocate_dir_list();
