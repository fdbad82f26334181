// The built-in help texts: which topics have one, their form, and the general help's shape.
#include "messages/help_texts.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// std::getline drops the empty line after a final newline, so the next step adds it back: "a\n"
// gives {"a", ""}, "a" gives {"a"}, and an empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    if (!text.empty() && text.back() == '\n') lines.push_back("");
    return lines;
}

// A sentence end followed by a single space before the next sentence.
bool has_single_spaced_sentence(const std::string& text) {
    // Matches a lowercase letter, closing parenthesis, quote or bracket, then "." or "!", one
    // space and a capital letter. "end. Next" matches, but "end.  Next" does not, because the
    // second space stands where the capital must be.
    static const std::regex single(R"([a-z)'"\]][.!] [A-Z])");
    return std::regex_search(text, single);
}

} // namespace

TEST(TopicTexts, ExactlyTheDocumentedTopicsHaveText) {
    const std::set<int> expected = {1,  2,  3,  4,  5,   6,   7,   8,   9,   10,  12, 13,
                                    14, 15, 16, 17, 101, 102, 104, 105, 107, 200, 400};
    std::set<int> with_text;
    // Only numbers from -5 to 1100 are probed, so a text given to a topic outside that range would
    // go unnoticed.
    for (int topic = -5; topic <= 1100; ++topic)
        if (topic_text(topic)) with_text.insert(topic);
    EXPECT_EQ(with_text, expected);
}

TEST(TopicTexts, OneParagraphFittingTheWindowBuffer) {
    size_t longest = 0;
    int longest_topic = 0;
    for (int topic = 0; topic <= 1100; ++topic) {
        const char* text = topic_text(topic);
        if (!text) continue;
        SCOPED_TRACE(topic);
        std::string t(text);
        // Each text is checked alone: at most 751 bytes, a single line, no blank at either end,
        // and sentences set two spaces apart.
        EXPECT_LE(t.size(), 751u);
        EXPECT_EQ(t.find('\n'), std::string::npos);
        EXPECT_NE(t.front(), ' ');
        EXPECT_NE(t.back(), ' ');
        EXPECT_FALSE(has_single_spaced_sentence(t)) << t;
        // The strict comparison keeps the lower topic number when two texts tie in length.
        if (t.size() > longest) longest = t.size(), longest_topic = topic;
    }
    // Pins topic 105 as the longest at 457 bytes, so changing that text's length, or making
    // another text longer, fails here.
    EXPECT_EQ(longest_topic, 105);
    EXPECT_EQ(longest, 457u);
}

TEST(TopicTexts, FailureReportSentencePointsToTheReadme) {
    std::string t = topic_text(10);
    const std::string known = "This error is reported when the program has no idea what went "
                              "wrong.  Something bad happened, probably in an external program "
                              "that was called by system().  ";
    // rfind with start position 0 can only match at the beginning, so this tests that known is a
    // prefix of the text.
    ASSERT_EQ(t.rfind(known, 0), 0u) << t;
    std::string last = t.substr(known.size());
    // Sentences are set two spaces apart, so no double space in the rest means exactly one
    // sentence follows the known part.
    EXPECT_EQ(last.find("  "), std::string::npos) << "one more sentence only: " << last;
    EXPECT_EQ(last.back(), '.');
    for (const char* needed : {"quorvel developers", "README", "reproduce"})
        EXPECT_NE(last.find(needed), std::string::npos) << needed;
    // The closing sentence must not carry anything that looks like a mail or web address.
    for (const char* invented : {"@", "http", "www", ".org", ".com"})
        EXPECT_EQ(last.find(invented), std::string::npos) << invented;
}

TEST(TopicTexts, NumbersWithoutTextShowTheNoHelpLine) {
    for (int topic : {11, 0, -1, 18, 103, 106, 201, 401, 1000}) {
        SCOPED_TRACE(topic);
        EXPECT_EQ(topic_text(topic), nullptr);
        // A topic without its own text gets the fixed no-help line; a topic with text gets its own
        // text, which the next check compares by content.
        EXPECT_STREQ(topic_window_text(topic), "No help is available for this topic.");
    }
    EXPECT_STREQ(topic_window_text(5), topic_text(5));
}

TEST(GeneralHelpText, TitleHeadingsAndParagraphLayout) {
    std::string text = general_help_text;
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    std::vector<std::string> lines = split_lines(text);
    // The text has no final newline, so split_lines adds no trailing empty element and 43 counts
    // the real lines.
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0], "How to use Ostrel's X/Motif File Manager");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");

    // After the title: a heading is a line followed directly by its first paragraph;
    // paragraphs and sections are separated by exactly one empty line.
    std::vector<std::string> headings;
    std::vector<size_t> paragraphs_per_section;
    // From the first line after the title, an empty line is a separator, a non-empty line followed
    // by another non-empty line is a heading, and any other line is a one-line paragraph. For
    // example, "The display", "para", "", "para2" reads as heading, paragraph, separator,
    // paragraph.
    for (size_t i = 3; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        if (lines[i].empty()) {
            // i starts at 3, so lines[i - 1] always exists.
            EXPECT_FALSE(lines[i - 1].empty()) << "two empty lines in a row";
            ASSERT_LT(i + 1, lines.size()) << "text ends in an empty line";
            continue;
        }
        bool heading = i + 1 < lines.size() && !lines[i + 1].empty();
        if (heading) {
            EXPECT_TRUE(lines[i - 1].empty());
            headings.push_back(lines[i]);
            paragraphs_per_section.push_back(0);
        } else {
            ASSERT_FALSE(paragraphs_per_section.empty()) << "paragraph before any heading";
            ++paragraphs_per_section.back();
            EXPECT_FALSE(has_single_spaced_sentence(lines[i])) << lines[i];
            EXPECT_NE(lines[i].back(), ' ');
        }
    }
    const std::vector<std::string> expected = {"The display", "Traversing through the file system",
                                               "Operations", "Finding Files", "Share (root only)"};
    EXPECT_EQ(headings, expected);
    for (size_t count : paragraphs_per_section)
        EXPECT_GE(count, 1u);
}

TEST(GeneralHelpText, EachSectionCoversItsSubject) {
    // The words each section must use, so a section cannot lose its subject unnoticed.
    const std::vector<std::pair<std::string, std::vector<std::string>>> sections = {
        {"The display",
         {"Run",
          "Copy",
          "Move",
          "Delete",
          "Info",
          "Find",
          "Exit",
          "Create",
          "Goto",
          "Up",
          "Home",
          "About",
          "General Help",
          "Share",
          "root",
          "text field",
          "selected",
          "alphabetical",
          "directories first",
          "deselects",
          "blue"}},
        {"Traversing through the file system",
         {"Double-click", "\"..\"", "Up", "Home", "Goto", "Enter"}},
        {"Operations",
         {"Cancel", "executable", "X application", "Enter", "Run", "\"to:\"", "OK", "Delete",
          "Info", "nothing is selected", "Exit", "Create", "toggle buttons", "Read and Execute"}},
        {"Finding Files",
         {"?", "*", "subdirectories", "another window", "Close", "middle mouse button", "copied"}},
        {"Share (root only)",
         {"Add Share", "List Shares", "SMB Server", "Load Defaults", "tabs", "smb.conf", "Cancel"}},
    };
    std::string text = general_help_text;
    for (size_t s = 0; s < sections.size(); ++s) {
        const auto& [heading, words] = sections[s];
        SCOPED_TRACE(heading);
        // Searching for the heading with a newline on both sides skips the same words inside a
        // paragraph. The body runs up to the next listed heading, or to the end of the text after
        // the last one, so the list must follow the text's order.
        size_t start = text.find("\n" + heading + "\n");
        ASSERT_NE(start, std::string::npos);
        size_t end =
            s + 1 < sections.size() ? text.find("\n" + sections[s + 1].first + "\n") : text.size();
        ASSERT_NE(end, std::string::npos);
        std::string body = text.substr(start, end - start);
        for (const std::string& w : words)
            EXPECT_NE(body.find(w), std::string::npos) << w;
    }
}
