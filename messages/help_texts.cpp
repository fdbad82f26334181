/*
 * Holds the help texts and looks them up by topic number. topic_texts pairs each number with one
 * paragraph. topic_text scans that table and returns null for an unknown number, and
 * topic_window_text turns that null into no_topic_help so a help window always has text. The
 * warning codes and the dialog topics share the one table, and general_help_text stands apart as a
 * single long string.
 */
#include "messages/help_texts.h"

namespace {

struct topic_entry {
    // The number looked up: a warning code from 1 to 17 or a help_topic value from 101 upward, so
    // the two ranges never collide.
    int topic;
    // Points to a string literal, so it stays valid for the whole program and callers never free
    // it.
    const char* text;
};

// One paragraph each, sentences two spaces apart; the window wraps them.
const topic_entry topic_texts[] = {
    {1, "You don't have permission to read the specified file.  Check the permissions using "
        "'Info'.  If you own the file, change the permissions to allow read.  Otherwise, ask the "
        "owner for read access."},
    {2,
     "You don't have write permission for the specified file or directory.  If the file exists, "
     "change permission to allow writing.  If the file doesn't exist, then you do not have write "
     "permission on the directory.  Check the permissions on the directory the file is in."},
    {3, "The execute bit is not set on the file.  Most likely this is because the file is not an "
        "executable.  Or, you may not have read access to the file.  Check the permissions; verify "
        "that the read and execute permissions are set.  Note that directories have the execute "
        "permission but you cannot run them."},
    {4, "You can't delete a file unless you have write permission for that file.  It is also "
        "beneficial if you own the file, as it is impolite to delete other people's files without "
        "their knowledge."},
    {5, "You don't have permission to list the contents of the specified directory.  You must have "
        "Read and Execute permission to list a directory.  Use \"File/Info\" to change the "
        "permissions if you own the directory, or ask the owner or administrator for permission."},
    {6, "That file or program could not be found in the location specified or in the path.  It is "
        "possible that the file doesn't exist or that you can't read the directory containing it."},
    {7, "The file selected is not runnable.  If it really is something executable, like a script "
        "or program, set the execute permission on the file.  Note that directories have the "
        "execute permission set but are not really executable."},
    {8, "You don't have read permission for the file you are trying to copy or move, or you cannot "
        "read the directory containing it.  Check the permissions on the file and the directory "
        "it's in."},
    {9, "You don't have write permission for the file or directory you are trying to copy or move "
        "to, or you cannot read the directory containing the destination.  Check the permissions "
        "on the destination directory."},
    {10, "This error is reported when the program has no idea what went wrong.  Something bad "
         "happened, probably in an external program that was called by system().  If the failure "
         "persists, please report it to the quorvel developers as the README describes, and say "
         "exactly how to reproduce it."},
    {12, "The SMB server must be running before you add shares or change parameters.  Enable the "
         "server using the SMB server window under the Share menu."},
    {13, "The specified item is not a directory.  Check spelling and verify the path."},
    {14, "The specified directory doesn't exist.  Double-check the path.  Use the Create option "
         "under the Directory menu to create it."},
    {15,
     "You don't have permission to write to the specified directory.  Check the permissions.  This "
     "error may also occur if you can't access one of the parents of the specified directory."},
    {16, "The specified destination file already exists.  Change the name of one of the files, or "
         "delete the existing file."},
    {17, "The find command failed.  A POSIX-compliant find must be in your path for Find to work.  "
         "Ask your system administrator to install or reinstall GNU findutils."},
    {topic_run,
     "Enter the full path of the program to run and press Enter.  You need only enter the "
     "name of the program if the program is in default search path."},
    {topic_copy_move,
     "Enter the file or directory to be copied or moved (the \"source\") in the top text "
     "field, and the place to which this item should be copied or moved (the \"destination\") "
     "in the next text field.  Click OK to complete the operation."},
    {topic_delete,
     "Click \"OK\" to delete the named item.  If the item is a directory, all subdirectories "
     "will be removed as well.  Files which are deleted in this manner cannot be recovered."},
    {topic_info,
     "Various information about a file or directory are displayed here.  The first two lines "
     "are the full path and size (or [Directory]).  The next three lines tell who owns the "
     "file.  The permissions shows the permissions on the file in octal; this is the value in "
     "the ST_MODE field after stat() of the file.  The permissions are translated into a more "
     "meaningful form in the toggle buttons.  Toggling the buttons has no effect.  Press "
     "\"OK\" to close this window."},
    {topic_find,
     "Enter the pattern to search for in the top text field.  You may enter wildcards.  In the "
     "next text field, enter the directory to search; all subdirectories of this directory will "
     "also be searched if you have permission to read the directory.  Click \"/\" to start "
     "searching from the root directory; click \"Home\" to start searching from your home "
     "directory.  Click OK to search.  The results will appear in a new window."},
    {topic_find_results,
     "Select files and use options in the File menu to run, copy, move, delete, or get info "
     "on the item.  You can copy a file or directory listed in the find window to the "
     "directory displayed in the main window by dragging the list item to the file display in "
     "the main window.  Use the middle button to darg and drop."},
    {topic_dir_create,
     "This function creates a new subdirectory of the current directory.  Permissions can be "
     "set using the toggle buttons.  Remember that you must have Read and Execute permissions "
     "to list a directory."},
};

} // namespace

// What topic_window_text returns for numbers such as 11 or 103, which have no row in topic_texts.
const char* const no_topic_help = "No help is available for this topic.";

// Scans the table in order and returns the first row whose number matches. No number appears
// twice, so the order of the rows does not change the result. For example, topic_text(105) returns
// the Info paragraph, and topic_text(11) finds nothing and returns nullptr.
const char* topic_text(int topic) {
    for (const topic_entry& t : topic_texts)
        if (t.topic == topic) return t.text;
    // Returns nullptr rather than no_topic_help, so callers can tell a missing topic from one that
    // has text.
    return nullptr;
}

// Never returns null, so callers can use the result without a check. For example, 400 gives the
// directory-creation paragraph and 0 gives the fallback line.
const char* topic_window_text(int topic) {
    const char* text = topic_text(topic);
    return text ? text : no_topic_help;
}

// The compiler joins these adjacent literals into one string. Each "\n" ends a line, and the short
// lines standing alone, such as "The display" or "Operations", are the section headings. A "\n\n"
// pair leaves an empty line between paragraphs. Keep each paragraph on one logical line: the
// window wraps the text itself, and a "\n" added inside a paragraph would show as a hard break.
const char* const general_help_text =
    "How to use Ostrel's X/Motif File Manager\n"
    "\n"
    "\n"
    "The display\n"
    "Across the top of the window runs the menu bar.  The File menu holds Run, Copy, Move, "
    "Delete, Info, Find and Exit.  The Directory menu holds Create, Goto, Up and Home.  "
    "The Help menu holds About, which tells you about this program, and General Help, "
    "which shows this text.  Each command is explained below.\n"
    "\n"
    "When you are logged in as root, a fourth menu, Share, appears between Directory and "
    "Help.  It sets up the sharing of directories over the network and is explained in the "
    "last section of this text; other users never see it.\n"
    "\n"
    "Under the menu bar lies the directory text field.  It shows the full path of the "
    "current directory, or the full path of the item selected in the file area, so you can "
    "always see what a command from the File menu will act on.\n"
    "\n"
    "The file area below the text field shows the contents of the current directory as "
    "icons, in alphabetical order, directories first.  A single click on an item selects "
    "it.  A second click on the selected item, or a click on an empty space of the file "
    "area, deselects it again.\n"
    "\n"
    "Folders drawn in blue are shared over the network; the other folders are ordinary "
    "directories.\n"
    "\n"
    "Traversing through the file system\n"
    "Double-click on a directory to open it.  Its contents replace those of the old "
    "directory in the file area, and the window title and the text field show its path.\n"
    "\n"
    "To go to the parent of the current directory, double-click on \"..\" or choose Up "
    "from the Directory menu.  Home in the Directory menu takes you back to your home "
    "directory, and Goto asks for the name of a directory and takes you there.\n"
    "\n"
    "You can also type the path of a directory into the text field under the menu bar and "
    "press Enter to go there.  A path that does not begin with \"/\" is taken relative to "
    "the directory the program was started in.\n"
    "\n"
    "Operations\n"
    "Cancel cancels a dialog and does nothing else, unless noted otherwise.\n"
    "\n"
    "Double-click on an executable file to run it.  Running a program that is not an X "
    "application this way is unwise: it has no window of its own, so you can neither see "
    "its output nor give it any input.  Typing the full name of an executable file into "
    "the text field and pressing Enter runs it as well, and so does Run in the File menu, "
    "which asks for the program to run when nothing is selected.\n"
    "\n"
    "Copy and Move take the selected item as the source.  Type the destination into the "
    "\"to:\" field and press Enter or click OK.  The file area then shows the current "
    "directory again.\n"
    "\n"
    "Delete removes the selected item for good, after asking you once.  A directory is "
    "removed together with everything in it, and nothing deleted this way can be recovered.\n"
    "\n"
    "Info describes the selected item, or the current directory when nothing is selected: "
    "its full path, its size, its owner and its permissions.  Exit ends the program and "
    "closes all of its windows.\n"
    "\n"
    "Create in the Directory menu makes a new subdirectory of the current directory.  Its "
    "permissions are set with the toggle buttons; remember that Read and Execute "
    "permissions are needed to list a directory.\n"
    "\n"
    "Finding Files\n"
    "Find asks for a pattern and for a directory to start from.  The pattern may hold the "
    "wildcards ? (any one character) and * (any number of characters).  The start "
    "directory is searched together with all of its subdirectories, as far as you may read "
    "them.  Searching a large tree can take a while, and the program waits until the "
    "search is done.\n"
    "\n"
    "The results appear in another window.  Its File menu offers the operations of the "
    "main window except Find, plus Close, and each of them acts on the selected result.  A "
    "result dragged with the middle mouse button onto the file display of the main window "
    "is copied into the directory shown there.\n"
    "\n"
    "Share (root only)\n"
    "Add Share shares a directory over the network, and List Shares shows the shares and "
    "removes the selected one.  Their fields match the options of the Samba configuration, "
    "so the Samba documentation tells you what each of them means.\n"
    "\n"
    "SMB Server switches the Samba server on or off and sets its global options.  Load "
    "Defaults fills in default values.  The tabs match the sections of smb.conf.  OK "
    "writes a new smb.conf and keeps the old one as a backup, and Cancel drops the changes.";
