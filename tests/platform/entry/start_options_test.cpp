// The command line of the program's start: the front end and the address.

#include "platform/entry/start_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::entry::parseStartOptions;
using platform::entry::StartOptions;

// Feeds a table of command lines to parseStartOptions and checks each outcome. An accepted row
// compares the front end and the address, defaults included; a refused row only looks for its
// listen text within the error, and its web value is not checked.
struct Case {
    std::vector<std::string> args;
    bool ok;
    bool web;
    const char* listen;  // or what the error says
};

TEST(StartOptions, AreReadOrRefusedInOneLine) {
    const Case cases[] = {
        {{}, true, false, "127.0.0.1:0"},
        {{"--web"}, true, true, "127.0.0.1:0"},
        {{"--web", "--listen", "127.0.0.1:8080"}, true, true, "127.0.0.1:8080"},
        {{"--listen=[::1]:9000", "--web"}, true, true, "[::1]:9000"},
        {{"--listen", "127.0.0.1:8080"}, false, false, "--listen is an option of --web"},
        {{"--web", "--listen"}, false, false, "--listen needs an address"},
        {{"--wbe"}, false, false, "unknown option '--wbe'"},
        {{"extra"}, false, false, "unknown option 'extra'"},
    };
    for (const Case& c : cases) {
        // The first element stands for the program name, which the parser must not take for an
        // option.
        std::vector<char*> argv{const_cast<char*>("kelvad-config")};
        // A copy that can be modified, because argv needs char pointers. It has to outlive the
        // call, as argv points into its strings.
        std::vector<std::string> args = c.args;
        for (std::string& a : args) argv.push_back(a.data());
        StartOptions options;
        std::string error;
        const bool ok = parseStartOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        const std::string shown = args.empty() ? "(none)" : args.front();
        ASSERT_EQ(ok, c.ok) << shown << ": " << error;
        if (!ok) {
            EXPECT_NE(error.find(c.listen), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options.web, c.web) << shown;
        EXPECT_EQ(options.listen, c.listen) << shown;
    }
}

}  // namespace
