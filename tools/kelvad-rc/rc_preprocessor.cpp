/*
 * Joins a script and the files it includes into one token stream and collects its #define values
 * and the list of files read. Reading is recursive: a directive found in one file may open
 * another, whose tokens land in the shared result at the place of the #include. Defines are stored
 * as tokens, neither evaluated nor substituted here. A stack of the open files serves to find
 * cycles, so a file is pushed before its text is read and popped at its end.
 */
#include "tools/kelvad-rc/rc_preprocessor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace kelvad_rc {

namespace {

// Compares length, kind and spelling but not position, so a header read twice agrees with itself.
// Spelling counts, not value: 16 and 0x10 are different.
bool sameTokens(const std::vector<Token>& a, const std::vector<Token>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Token& x, const Token& y) { return x.kind == y.kind && x.text == y.text; });
}

std::string where(const SourcePos& pos) { return *pos.file + ":" + std::to_string(pos.line); }

class Preprocessor {
public:
    explicit Preprocessor(const FileReader& read) : read_(read) {}

    PreprocessedScript run(const std::string& given) {
        // Normal form, like every included path, so that a cycle back to
        // the main file is seen as one.
        const std::string path = std::filesystem::path(given).lexically_normal().string();
        const std::optional<std::string> text = read_(path);
        if (!text) throw CompileError({std::make_shared<const std::string>(path), 0}, "cannot read the file");
        readFile(path, *text);
        return std::move(result_);
    }

private:
    void readFile(const std::string& path, const std::string& text) {
        // Lists each path once, in the order of first reading, so the main file comes first. The
        // tokens of a repeated file are still added again.
        if (std::find(result_.files.begin(), result_.files.end(), path) == result_.files.end()) {
            result_.files.push_back(path);
        }
        stack_.push_back(path);
        // The lexer only views `text`, which the caller's local holds until this call returns.
        Lexer lexer(text, std::make_shared<const std::string>(path));
        for (;;) {
            Token token = lexer.next();
            if (token.kind == TokenKind::EndOfFile) {
                // Only the main file's end stays: the parser reports a
                // missing END where the script ends, not inside a header.
                if (stack_.size() == 1) result_.tokens.push_back(std::move(token));
                break;
            }
            if (token.kind == TokenKind::Directive) {
                directive(lexer, token);
            } else {
                // No EndOfLine gets this far: the directive handlers consume their own or throw.
                result_.tokens.push_back(std::move(token));
            }
        }
        stack_.pop_back();
    }

    void directive(Lexer& lexer, const Token& hash) {
        if (hash.text == "include") {
            include(lexer, hash);
        } else if (hash.text == "define") {
            define(lexer, hash);
        } else if (hash.text == "pragma" || hash.text.empty()) {
            // #pragma once, code_page(…) and the like change nothing here:
            // a header read twice just defines its names again alike, and
            // the text is always UTF-8.
            lexer.restOfLine();
            expectEndOfLine(lexer, hash);
        } else {
            // This refuses conditionals too, so a header with an #ifndef guard is an error.
            throw CompileError(hash.pos,
                               "'#" + hash.text + "' is not supported: only #include, #define and #pragma are");
        }
    }

    void include(Lexer& lexer, const Token& hash) {
        // Looked at before the next token is read, because '<' starts no token and the lexer would
        // throw a less helpful error.
        if (lexer.peekNonBlank() == '<') {
            throw CompileError(hash.pos, "#include <...> is not supported: name the file in quotes");
        }
        const Token name = lexer.next();
        if (name.kind != TokenKind::String || name.text.empty()) {
            throw CompileError(hash.pos, "#include needs a file name in quotes");
        }
        // Must come before the included file is read, so that the directive's line is finished
        // before the other file's tokens are added.
        expectEndOfLine(lexer, hash);

        std::filesystem::path target(name.text);
        // Relative to the file holding the directive, not to the main script: "../inc/a.h" in
        // res/main.rc becomes res/../inc/a.h and then inc/a.h.
        if (target.is_relative()) target = std::filesystem::path(*hash.pos.file).parent_path() / target;
        const std::string path = target.lexically_normal().string();
        // Two names for one file (a link) escape the cycle test; the depth
        // limit stops those too.
        constexpr std::size_t kMaxDepth = 64;
        // Only files still open are on the stack, so including a header twice in a row is fine.
        // The main file counts towards the depth, which leaves room for 63 nested includes.
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end() || stack_.size() >= kMaxDepth) {
            throw CompileError(hash.pos, "#include \"" + name.text + "\" includes itself again (a cycle)");
        }
        const std::optional<std::string> text = read_(path);
        if (!text) throw CompileError(hash.pos, "cannot read the included file '" + path + "'");
        readFile(path, *text);
    }

    void define(Lexer& lexer, const Token& hash) {
        const Token name = lexer.next();
        if (name.kind != TokenKind::Identifier) throw CompileError(hash.pos, "#define needs a name");
        // Tests the character directly after the name: `#define F(1)` is refused as a macro with
        // parameters, while `#define F (1)` defines a value.
        if (lexer.peekChar() == '(') {
            throw CompileError(name.pos, "#define " + name.text + "(...): macros with parameters are not supported");
        }
        Define entry{{}, name.pos};
        for (;;) {
            Token token = lexer.next();
            const bool end = token.kind == TokenKind::EndOfLine;
            // The closing EndOfLine is stored with the value, so a size of 1 below means that
            // nothing was written after the name.
            entry.value.push_back(std::move(token));
            if (end) break;
        }
        if (entry.value.size() == 1) {
            throw CompileError(name.pos, "#define " + name.text + " needs a value (a number expression)");
        }
        // Repeating a define with the same tokens is accepted and keeps the first entry and its
        // position.
        const auto it = result_.defines.find(name.text);
        if (it == result_.defines.end()) {
            result_.defines.emplace(name.text, std::move(entry));
        } else if (!sameTokens(it->second.value, entry.value)) {
            throw CompileError(
                name.pos,
                "'" + name.text + "' is defined again with another value (first at " + where(it->second.pos) + ")");
        }
    }

    static void expectEndOfLine(Lexer& lexer, const Token& hash) {
        const Token token = lexer.next();
        if (token.kind != TokenKind::EndOfLine) {
            throw CompileError(token.pos, "unexpected " + describe(token) + " after #" + hash.text);
        }
    }

    const FileReader& read_;
    PreprocessedScript result_;
    std::vector<std::string> stack_;  // the files being read, outermost first
};

}  // namespace

std::optional<std::string> readFileFromDisk(const std::string& path) {
    // Binary mode hands the lexer the bytes as they are on disk. An empty file gives an empty
    // string, which differs from nullopt for one that cannot be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

PreprocessedScript preprocess(const std::string& path, const FileReader& read) { return Preprocessor(read).run(path); }

}  // namespace kelvad_rc
