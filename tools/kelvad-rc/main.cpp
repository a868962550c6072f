// kelvad-rc: compiles a resource script into the C++ source of the
// program's resource table, at build time.
//
// A script that does not compile leaves neither the output nor the
// dependency file behind (an older one is removed too), so the build stops
// at the message and never links stale tables.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/kelvad-rc/compile_error.h"
#include "tools/kelvad-rc/depfile.h"
#include "tools/kelvad-rc/rc_parser.h"
#include "tools/kelvad-rc/table_writer.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvad-rc [--depfile FILE] INPUT.rc OUTPUT.cpp\n"
    "\n"
    "Writes OUTPUT.cpp defining platform::ui::moduleResources from the dialogs\n"
    "and icons of INPUT.rc. --depfile also writes the files the script\n"
    "includes as a make rule for OUTPUT.cpp. Errors go to standard error as\n"
    "FILE:LINE: message, with exit code 1.\n";

struct Arguments {
    std::string input;
    std::string output;
    std::string depfile;  // "" when not asked for
};

bool parseArguments(int argc, char** argv, Arguments& args) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--depfile" && i + 1 < argc) {
            args.depfile = argv[++i];
        } else if (!word.empty() && word[0] == '-') {
            return false;
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 2) return false;
    args.input = positional[0];
    args.output = positional[1];
    return true;
}

// Writes through a file beside `path` and renames it into place, so a
// reader (or a build stopped half-way) never sees a partial file.
bool writeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            const int error = errno;
            std::filesystem::remove(temporary);
            std::cerr << "kelvad-rc: cannot write '" << path << "': " << std::strerror(error) << '\n';
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "kelvad-rc: cannot write '" << path << "': " << std::strerror(errno) << '\n';
        std::filesystem::remove(temporary);
        return false;
    }
    return true;
}

int failed(const Arguments& args) {
    std::error_code ignored;
    std::filesystem::remove(args.output, ignored);
    if (!args.depfile.empty()) std::filesystem::remove(args.depfile, ignored);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parseArguments(argc, argv, args)) {
        std::cerr << kUsage;
        return 1;
    }

    kelvad_rc::ResourceScript script;
    try {
        script = kelvad_rc::parseResourceScript(args.input, kelvad_rc::readFileFromDisk);
    } catch (const kelvad_rc::CompileError& error) {
        std::cerr << error.what() << '\n';
        return failed(args);
    }

    const std::string source =
        kelvad_rc::resourceTableSource(script, std::filesystem::path(args.input).filename().string());
    if (!writeFile(args.output, source)) return failed(args);

    if (!args.depfile.empty()) {
        std::vector<std::string> files;
        for (const std::string& file : script.files) files.push_back(std::filesystem::absolute(file).string());
        if (!writeFile(args.depfile, kelvad_rc::depfileText(args.output, files))) return failed(args);
    }
    return 0;
}
