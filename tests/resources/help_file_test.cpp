// The help file the editor ships: a section for every page, and the list
// pages' sections explain each choice their editors offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/help_text.h"

namespace {

using platform::ui::HelpText;

HelpText helpFile() {
    std::ifstream in(std::string(KELVAD_SOURCE_DIR) + "/resources/Kelvad.hlp");
    std::vector<std::string> source;
    for (std::string line; std::getline(in, line);) source.push_back(line);
    // Wide enough that no paragraph wraps: a phrase stays on one line.
    return platform::ui::flowHelp(source, 10000);
}

// The text of the section that names `page`, empty when there is none.
std::string section(const HelpText& help, const std::string& page) {
    const int first = platform::ui::sectionLine(help, page);
    if (first < 0) return {};
    size_t end = help.lines.size();
    for (const auto& s : help.sections)
        if (s.line > first) end = std::min(end, static_cast<size_t>(s.line));
    std::string text;
    for (size_t i = static_cast<size_t>(first); i < end; ++i) text += help.lines[i] + "\n";
    return text;
}

struct Expected {
    const char* page;
    std::vector<const char*> phrases;  // each in the page's own section
};

TEST(HelpFile, EachPageHasItsSectionAndTheListsExplainTheirChoices) {
    const HelpText help = helpFile();
    const Expected expected[] = {
        {"HTTP", {"Port # To Serve From:"}},
        {"CGI", {"Path For Temporary CGI Pipes:"}},
        {"Processes", {"Maximum Number of Processes:"}},
        {"Logging", {"Path to store logs:"}},
        {"Paths",
         {"Scripting:", "- None:", "- CGI:", "Accessible Location:", "- Anywhere:", "- Class A Subnet:",
          "- Class B Subnet:", "- Class C Subnet:", "- Class D Subnet:", "Anyone", "For example"}},
        {"Users", {"Name:", "Password:", "For example"}},
        {"Groups", {"Group Name:", "Members:", "Authorized User", "For example"}},
        {"MIME", {"MIME Extension:", "MIME Description:", "For example"}},
    };
    for (const Expected& e : expected) {
        const std::string text = section(help, e.page);
        ASSERT_FALSE(text.empty()) << "no section for " << e.page;
        for (const char* phrase : e.phrases)
            EXPECT_NE(text.find(phrase), std::string::npos) << e.page << " does not explain \"" << phrase << "\"";
    }
}

}  // namespace
