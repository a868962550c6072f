// What the settings tests share: the keys of the server's tree as .reg
// lines, the pages' rows of each value, and what they do on the sheet, as a
// user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/win32.h"
#include "settings/settings_pages.h"
#include "tests/support/script.h"

constexpr int kApply = 0x3021;  // the sheet's Apply button

// Key lines of a .reg file, for the values that follow them.
inline const std::string kRoot = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad]\n";
inline const std::string kHttpd = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\HTTPd]\n";
inline const std::string kLogs = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs]\n";
inline const std::string kCommon = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Common]\n";
inline const std::string kCount = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Count]\n";
inline const std::string kReference = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Logs\\HTTPd Reference]\n";

// The row of the pages' tables for value `name` of `key` (below the root key):
// its read limit, its kind.
inline const PageField& settingRow(std::string_view key, std::string_view name) {
    for (std::span<const PageField> page : {kHttpFields, kCgiFields, kProcessesFields, kLoggingFields})
        for (const PageField& f : page)
            if (key == f.key && name == f.name) return f;
    throw std::out_of_range(std::string(key) + " \"" + std::string(name) + "\" is on no settings page");
}

// `text` as the hex(1) data of a 5.00 file: UTF-16LE, with a terminator.
inline std::string terminated(const std::string& text) {
    std::string out = "hex(1):";
    char byte[8];
    for (char c : text) {
        std::snprintf(byte, sizeof byte, "%02x,00,", static_cast<unsigned char>(c));
        out += byte;
    }
    return out + "00,00";
}

// The registry error box of a failed load: checked, then closed with Enter.
inline void closeRegistryError(Script& s) {
    EXPECT_EQ(s.caption(), "Registry Error");
    EXPECT_TRUE(s.shows("Corrupted Registry - ReInstall Kelvad")) << s.screenText();
    s.key(VK_RETURN);
}

// The question a hive without the server's tree starts with, answered by a
// click on `answer` ("Yes" or "No").
inline void answerFirstRun(Script& s, const char* answer) {
    EXPECT_TRUE(s.shows("No configuration found in ")) << s.screenText();
    EXPECT_TRUE(s.shows("Create it from the defaults?")) << s.screenText();
    s.clickText(answer);
}

// Ctrl+PgDn `times` times: the next page each time.
inline void nextPage(Script& s, int times = 1) {
    for (int i = 0; i < times; ++i) s.key(VK_NEXT, false, true);
}

// Replaces the text of field `id` of the page shown: a click into it, End,
// a Backspace for each character, then `text` typed.
inline void retype(Script& s, int id, std::string_view text) {
    HWND field = s.find(id);
    ASSERT_NE(field, nullptr) << "no field " << id << " on the page shown\n" << s.screenText();
    s.click(field);
    s.key(VK_END);
    for (int n = GetWindowTextLengthA(field); n > 0; --n) s.key(VK_BACK);
    s.type(text);
}

// The row of the screen that shows `text`, or -1.
inline int rowOf(const Script& s, std::string_view text) {
    const auto& rows = s.screen();
    for (size_t y = 0; y < rows.size(); ++y)
        if (rows[y].find(text) != std::string::npos) return static_cast<int>(y);
    return -1;
}
