// Each warning of the review once, on the pure checks; the settings and the
// lists as the editor holds them are checked end to end (review_dialog_test).

#include "review/warnings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Feeds the review's checks plain values and compares the exact texts. The port and process checks
// return one optional warning, nullopt when there is none, while the mapping and extension checks
// append to the caller's vector, so the order of their warnings is checked too.
TEST(ReviewWarnings, APortEmptyOrOutOfRange) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "Warning: the port is empty: the server needs one from 1 to 65535"},
        {"0", "Warning: the port 0 is not one from 1 to 65535"},
        {"65536", "Warning: the port 65536 is not one from 1 to 65535"},
        {"8o", "Warning: the port 8o is not one from 1 to 65535"},
        {"1", nullptr},
        {"65535", nullptr},
    };
    // A null text in the table means no warning is expected, as for 1 and 65535, the ends of the
    // accepted range.
    for (const auto& [port, warning] : cases)
        EXPECT_EQ(portWarning(port), warning ? std::optional<std::string>(warning) : std::nullopt) << port;
}

TEST(ReviewWarnings, MoreInitialProcessesThanTheMaximum) {
    EXPECT_EQ(processesWarning("30", "20"), "Warning: 30 initial processes are more than the maximum of 20");
    EXPECT_EQ(processesWarning("20", "20"), std::nullopt);
    EXPECT_EQ(processesWarning("30", ""), std::nullopt) << "no maximum to compare with";
}

// Tells warnMappings which principals exist: bob is the one name in the mappings below that it
// refuses.
bool known(const char* name) { return std::string(name) == "Anyone" || std::string(name) == "alice"; }

TEST(ReviewWarnings, MappingsLocalPathsPrincipalsAndTrailingSlashes) {
    const std::string dir = testing::TempDir() + "review-warnings";
    std::filesystem::create_directories(dir);
    // A regular file, so that its path exists and only the folder check can fail.
    const std::string file = dir + "/file";
    std::ofstream(file) << "x";
    const MappingFacts mappings[] = {
        {"/", dir.c_str(), "Anyone"},      {"/rel", "www", "alice"},      {"/gone", "/no/such/folder", "Anyone"},
        {"/file", file.c_str(), "Anyone"}, {"/docs", dir.c_str(), "bob"}, {"/docs/", dir.c_str(), "Anyone"},
    };
    std::vector<std::string> out;
    warnMappings(mappings, known, out);
    // "www" is reported as not absolute and not also as missing. The pair /docs and /docs/ gives
    // one warning, not one for each mapping.
    EXPECT_EQ(out,
              (std::vector<std::string>{
                  "Warning: /rel: the local path www is not absolute",
                  "Warning: /gone: the local path /no/such/folder does not exist on this machine",
                  "Warning: /file: the local path " + file + " is not a folder",
                  "Warning: /docs: the authorized user bob is no user or group",
                  "Warning: the HTTP paths /docs and /docs/ differ only by a trailing slash",
              }));
}

TEST(ReviewWarnings, MimeExtensionsBlankOrWithADot) {
    // The empty text and the single space both count as blank, and each gets its own warning.
    const char* const extensions[] = {"htm", "", " ", ".xyz"};
    std::vector<std::string> out;
    warnExtensions(extensions, out);
    EXPECT_EQ(out,
              (std::vector<std::string>{"Warning: a MIME extension is blank", "Warning: a MIME extension is blank",
                                        "Warning: the MIME extension .xyz begins with a dot"}));
}

}  // namespace
