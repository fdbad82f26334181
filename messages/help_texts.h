// The built-in help texts: one short text per topic number, and the general help.
#pragma once

// The text of a topic, or null for a number that has none.
const char* topic_text(int topic);

// What a topic window shows: the topic's text, or a line saying there is none.
const char* topic_window_text(int topic);

// Shown for a topic number without a text of its own.
extern const char* const no_topic_help;

// The general help: a title line, two empty lines and five sections, one paragraph per
// line (the window wraps them), without a final line break.
extern const char* const general_help_text;
