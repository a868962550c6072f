#include "tools/kelvad-reg/key_argument.h"

#include <gtest/gtest.h>

namespace kelvad_reg {
namespace {

TEST(KeyArgument, AcceptsTheMachineRootInEveryFormAndRootlessPaths) {
    struct Case {
        const char* word;
        const char* path;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE", ""},
        {"hkey_local_machine", ""},
        {"HKLM", ""},
        {"HKLM\\", ""},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX", "SOFTWARE\\MELDRIX"},
        {"hklm\\A", "A"},
        {"SOFTWARE\\MELDRIX", "SOFTWARE\\MELDRIX"},  // no root: below HKEY_LOCAL_MACHINE
        {"A\\B\\", "A\\B"},                          // as `query` prints a subkey
        {"HKLMX\\A", "HKLMX\\A"},                    // a key that merely starts like the root
        {"A\\HKCU", "A\\HKCU"},                      // a root's name deeper down is an ordinary key
    };
    for (const Case& c : cases) {
        const KeyArgument key = parseKeyArgument(c.word);
        EXPECT_TRUE(key.ok) << "word: " << c.word << " error: " << key.error;
        EXPECT_EQ(key.path, c.path) << "word: " << c.word;
    }
}

TEST(KeyArgument, RefusesOtherRootsAndEmptyLevels) {
    const char* words[] = {
        "",
        "HKEY_CURRENT_USER\\Software",
        "HKEY_CLASSES_ROOT",
        "hkey_users\\x",
        "HKEY_",
        "HKCU\\Software",
        "hkcr",
        "HKU\\x",
        "HKCC",
        "A\\\\B",
        "\\A",
        "HKLM\\\\A",
        "A\\\\",
    };
    for (const char* word : words) {
        const KeyArgument key = parseKeyArgument(word);
        EXPECT_FALSE(key.ok) << "word: " << word;
        EXPECT_FALSE(key.error.empty()) << "word: " << word;
    }
    // The message names the refused word and says what is kept.
    EXPECT_NE(parseKeyArgument("HKCU\\Software").error.find("HKCU\\Software"), std::string::npos);
    EXPECT_NE(parseKeyArgument("HKCU\\Software").error.find("HKEY_LOCAL_MACHINE"), std::string::npos);
}

}  // namespace
}  // namespace kelvad_reg
