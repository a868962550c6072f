// Fuzz target: the input is the bytes of a .reg file, imported into a fresh
// hive as `kelvad-reg import FILE` does. Besides no crash and no sanitizer
// report, an import that succeeds must round-trip as the tool promises:
// export the whole hive, import that into another fresh hive, export again,
// and the two exports are the same bytes; the UTF-16LE export of the second
// hive, imported into a third, exports the same bytes too. Every tree an
// import makes exports: a name with a line break goes out escaped.
// An import that is refused leaves the hive as it was: empty; one that
// writes nothing leaves no hive at all.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tests/fuzz/scratch.h"

namespace {

// `again` is null when the second export failed.
[[noreturn]] void mismatch(const char* what, const std::string& first, const std::string* again) {
    std::fprintf(stderr, "reg_import_fuzz: %s\n--- first export ---\n%s\n--- again ---\n%s\n", what, first.c_str(),
                 again ? again->c_str() : "<the export failed>");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch scratch;
    writeFile(scratch.path("input.reg"), std::string_view(reinterpret_cast<const char*>(data), size));

    scratch.useHive("first.db");
    const std::optional<std::string> empty = dumpKey("");
    if (!importFile(scratch.path("input.reg"))) {
        // Refused: a file with any error changes nothing.
        std::optional<std::string> left = dumpKey("");
        if (left != empty) mismatch("a refused import changed the hive", empty.value_or(""), left ? &*left : nullptr);
        return 0;
    }
    std::optional<std::string> first = exportKey("HKEY_LOCAL_MACHINE", scratch.path("first.reg"));
    if (!first) {
        // An import that writes nothing makes no hive, and there is none to export.
        if (dumpKey("") == empty) return 0;
        mismatch("the import succeeded but its export failed", "", nullptr);
    }

    scratch.useHive("second.db");
    if (!importFile(scratch.path("first.reg"))) mismatch("the export does not import", *first, nullptr);
    std::optional<std::string> second = exportKey("HKEY_LOCAL_MACHINE", scratch.path("second.reg"));
    if (second != first) mismatch("export, import, export changed the text", *first, second ? &*second : nullptr);

    std::optional<std::string> wide = exportKey("HKEY_LOCAL_MACHINE", scratch.path("wide.reg"), true);
    if (!wide) mismatch("the UTF-16LE export failed", *first, nullptr);
    scratch.useHive("third.db");
    if (!importFile(scratch.path("wide.reg"))) mismatch("the UTF-16LE export does not import", *first, nullptr);
    std::optional<std::string> third = exportKey("HKEY_LOCAL_MACHINE", scratch.path("third.reg"));
    if (third != first) mismatch("the UTF-16LE round trip changed the text", *first, third ? &*third : nullptr);
    return 0;
}
