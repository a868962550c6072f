/*
 * Lets tests parse scripts without touching the disk, by serving the parser's file requests from a
 * map and turning an unexpected outcome into a test failure with a harmless result.
 */
#include "tests/tools/kelvad-rc/script_parsing.h"

#include <gtest/gtest.h>

#include <memory>

#include "tools/kelvad-rc/rc_parser.h"

namespace kelvad_rc {

namespace {

FileReader readerOf(const std::string& script, const MemoryFiles& others) {
    // The returned function outlives this call, so it shares ownership of the map; a path without
    // an entry reads as a missing file.
    auto files = std::make_shared<MemoryFiles>(others);
    (*files)["test.rc"] = script;
    return [files](const std::string& path) -> std::optional<std::string> {
        const auto it = files->find(path);
        if (it == files->end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace

ResourceScript parseOk(const std::string& script, const MemoryFiles& others) {
    try {
        return parseResourceScript("test.rc", readerOf(script, others));
    } catch (const CompileError& error) {
        ADD_FAILURE() << "script:\n" << script << "\nfailed: " << error.what();
        return {};
    }
}

CompileError parseFailure(const std::string& script, const MemoryFiles& others) {
    try {
        parseResourceScript("test.rc", readerOf(script, others));
    } catch (const CompileError& error) {
        return error;
    }
    ADD_FAILURE() << "script compiled but should not have:\n" << script;
    return CompileError({std::make_shared<const std::string>("none"), 0}, "no error");
}

std::string inDialog(const std::string& controls) { return "1 DIALOG 0, 0, 100, 100\nBEGIN\n" + controls + "\nEND\n"; }

}  // namespace kelvad_rc
