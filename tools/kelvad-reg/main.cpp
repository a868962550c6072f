// kelvad-reg: imports, exports, queries and edits the hive from the shell.
#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvad-reg import [--replace] FILE\n"
    "       kelvad-reg export [--utf16] [KEY [FILE]]\n"
    "       kelvad-reg query KEY [VALUE]\n"
    "       kelvad-reg set KEY VALUE TEXT\n"
    "       kelvad-reg delete KEY [VALUE]\n"
    "       kelvad-reg history [ID] [--secrets] [--json]\n"
    "       kelvad-reg undo [ID] [--force]\n"
    "\n"
    "KEY is HKEY_LOCAL_MACHINE\\path, HKLM\\path, or a path below HKEY_LOCAL_MACHINE.\n"
    "VALUE \"\" is the key's default value. export writes to standard output\n"
    "when FILE is missing or \"-\"; --utf16 writes UTF-16LE instead of UTF-8.\n"
    "set stores TEXT as a REG_SZ value, creating the key. delete without VALUE\n"
    "removes the key with everything below it. import --replace empties each\n"
    "key the file names first (the shallowest ones: a backup's top key), so\n"
    "below them the tree is exactly the file's; plain import merges the file in.\n"
    "history lists the rounds of changes the hive recorded, newest first, or\n"
    "with ID one round's changes; passwords show as ******** unless --secrets;\n"
    "--json writes one JSON object a line. undo reverses round ID (by default\n"
    "the newest that is neither an undo nor undone) as a new round; when later\n"
    "changes stand in the way it lists them and changes nothing, unless --force,\n"
    "which undoes the rest.\n";

// Gives back the exit status 1 so that callers can return it directly. Without a problem text only
// the usage is shown.
int usageError(const std::string& problem = {}) {
    if (!problem.empty()) std::cerr << "kelvad-reg: " << kelvad_reg::printable(problem) << '\n';
    std::cerr << kUsage;
    return 1;
}

// Splits `words` into the flags named in `flags` (set to true when given)
// and the other words; "" or the message for an unknown option.
std::string takeFlags(const std::vector<std::string>& words, std::vector<std::pair<const char*, bool*>> flags,
                      std::vector<std::string>& positional) {
    for (const std::string& word : words) {
        bool known = false;
        for (auto& [name, set] : flags) {
            if (word == name) known = *set = true;
        }
        if (known) continue;
        if (word.size() > 1 && word[0] == '-') return "unknown option \"" + word + "\"";
        positional.push_back(word);
    }
    return {};
}

// An empty optional keeps a missing word apart from one given as "": `query KEY` lists the key,
// while `query KEY ""` asks for its default value.
std::optional<std::string> wordAt(const std::vector<std::string>& words, std::size_t i) {
    if (i < words.size()) return words[i];
    return std::nullopt;
}

// Declared ahead so that main can call it within its try block.
int run(int argc, char** argv);

}  // namespace

// A command that runs out of memory says so and fails, as any other failure.
int main(int argc, char** argv) {
    // A write to a closed pipe or past the file size limit fails with a
    // message, and the hive and the target stay as they were, rather than
    // the tool dying silently halfway.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "kelvad-reg: out of memory\n";
        return 1;
    }
}

namespace {

int run(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) return usageError();
    const std::string command = argv[1];
    const std::vector<std::string> words(argv + 2, argv + argc);
    const std::size_t n = words.size();

    if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    if (command == "import") {
        bool replace = false;
        std::vector<std::string> positional;
        for (const std::string& word : words) {
            if (word == "--replace") {
                replace = true;
            } else if (word.size() > 1 && word[0] == '-') {
                return usageError("unknown option \"" + word + "\"");
            } else {
                positional.push_back(word);
            }
        }
        if (positional.size() != 1) return usageError();
        return kelvad_reg::runImport(positional[0], replace);
    }
    if (command == "export") {
        bool utf16 = false;
        std::vector<std::string> positional;
        for (const std::string& word : words) {
            if (word == "--utf16") {
                utf16 = true;
            } else if (word.size() > 1 && word[0] == '-') {
                return usageError("unknown option \"" + word + "\"");
            } else {
                positional.push_back(word);
            }
        }
        if (positional.size() > 2) return usageError();
        return kelvad_reg::runExport(utf16, wordAt(positional, 0), wordAt(positional, 1));
    }
    if (command == "query") {
        if (n < 1 || n > 2) return usageError();
        return kelvad_reg::runQuery(words[0], wordAt(words, 1));
    }
    if (command == "set") {
        if (n != 3) return usageError();
        return kelvad_reg::runSet(words[0], words[1], words[2]);
    }
    if (command == "delete") {
        if (n < 1 || n > 2) return usageError();
        return kelvad_reg::runDelete(words[0], wordAt(words, 1));
    }
    if (command == "history") {
        bool secrets = false, json = false;
        std::vector<std::string> positional;
        const std::string refused = takeFlags(words, {{"--secrets", &secrets}, {"--json", &json}}, positional);
        if (!refused.empty()) return usageError(refused);
        if (positional.size() > 1) return usageError();
        return kelvad_reg::runHistory(wordAt(positional, 0), secrets, json);
    }
    if (command == "undo") {
        bool force = false;
        std::vector<std::string> positional;
        const std::string refused = takeFlags(words, {{"--force", &force}}, positional);
        if (!refused.empty()) return usageError(refused);
        if (positional.size() > 1) return usageError();
        return kelvad_reg::runUndo(wordAt(positional, 0), force);
    }
    return usageError("unknown command \"" + command + "\"");
}

}  // namespace
