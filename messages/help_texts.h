// The built-in help texts: one short text per topic number, and the general help.
#pragma once

// Topic numbers 1 to 17 are the warning codes (a warning's Help shows the topic of its code);
// a dialog's own topic carries the menu code of its command.
enum help_topic : int {
    topic_run = 101,
    topic_copy_move = 102, // the one dialog of Copy and Move
    topic_delete = 104,
    topic_info = 105,
    topic_find = 107,
    topic_find_results = 200,
    topic_dir_create = 400, // no button opens it
};

// The text of a topic, or null for a number that has none.
const char* topic_text(int topic);

// What a topic window shows: the topic's text, or a line saying there is none.
const char* topic_window_text(int topic);

// Shown for a topic number without a text of its own.
extern const char* const no_topic_help;

// The general help: a title line, two empty lines and five sections, one paragraph per
// line (the window wraps them), without a final line break.
extern const char* const general_help_text;
