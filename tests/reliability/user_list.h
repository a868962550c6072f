// The large user list both reliability tests save and read back.
#pragma once

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

inline constexpr int kUsers = 2000;

// The list as .reg text: kUsers users, every password "v0".
inline std::string usersTree() {
    std::string t = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users]\n\"Number of Users\"=\"" +
                    std::to_string(kUsers) + "\"\n";
    for (int i = 0; i < kUsers; ++i)
        t += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MELDRIX\\Kelvad\\Users\\user" + std::to_string(i) +
             "]\n\"Password\"=\"v0\"\n";
    return t;
}

// Reads the list with the registry tool, as another program would: the one
// password line all users share, or "" when the list read is not one save
// (users missing, or passwords of two saves).
inline std::string savedVersion(const char* regTool) {
    std::string cmd = std::string(regTool) + " export 'HKLM\\SOFTWARE\\MELDRIX\\Kelvad\\Users'";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::set<std::string> seen;
    int users = 0;
    char line[256];
    while (p && std::fgets(line, sizeof line, p))
        if (std::strncmp(line, "\"Password\"=", 11) == 0) seen.insert(line), ++users;
    if (p) ::pclose(p);
    return users == kUsers && seen.size() == 1 ? *seen.begin() : "";
}
