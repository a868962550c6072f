// The help file as the help viewer shows it: its lines flowed again to the
// viewer's width, and the line where each section starts.
//
// How the lines of a help file are read:
// - The lines of a paragraph are joined and wrapped again at the spaces
//   between words; a word longer than the width is broken inside. A blank
//   line ends a paragraph and is kept.
// - A line followed by a line of only '=' or only '-' is a heading. It is
//   kept as a line of its own, and its underline is drawn again as wide as
//   the heading. Each heading starts a section named by its text; a heading
//   that names several pages separates their names with commas.
// - A list item, a line starting with "- ", "* ", or a number and ". " or
//   ") " ("1. ", "2) "), starts a paragraph; its wrapped lines are indented
//   to its text. A line indented to that text continues the item.
// - A field description starts a paragraph: a line that starts with a
//   capital letter A to Z and has a colon followed by a space or the line's
//   end, with at most 40 columns before the colon ("Port: the TCP port").
// - Any other line that starts with a space (an example) is kept as it
//   stands; only a line longer than the width is wrapped, indented as it.
// - A line starting with '#' is a note for whoever edits the file: not shown.
// Tabs stand every 8 columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct HelpSection {
    std::string title;  // the heading's text
    int line = 0;       // its first line in the flowed text
};

struct HelpText {
    std::vector<std::string> lines;
    std::vector<HelpSection> sections;  // in the order of the text
};

// Flows the lines of a help file, as read from it, to `width` columns.
HelpText flowHelp(const std::vector<std::string>& source, int width);

// The first line of the section whose heading names the page `page` (its
// whole text, or one of its comma-separated names; case does not matter),
// or -1 when none does.
int sectionLine(const HelpText& text, std::string_view page);

}  // namespace platform::ui
