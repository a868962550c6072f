/*
 * Turns the preprocessed tokens of a resource script into its dialogs and icons, by recursive
 * descent over one shared token cursor. The outer loop reads one resource at a time: an id or name
 * and the type keyword after it choose between an icon and a dialog, and a dialog takes its header
 * statements before its controls. Numbers and styles go through an expression evaluator that moves
 * the same cursor. The check at the end of a statement compares the next token with the last one
 * consumed, so it must run before anything more is read. A fault throws, so no partial result gets
 * out.
 */
#include "tools/kelvad-rc/rc_parser.h"

#include <functional>
#include <map>
#include <optional>

#include "tools/kelvad-rc/control_kinds.h"
#include "tools/kelvad-rc/rc_expression.h"
#include "tools/kelvad-rc/token_cursor.h"

namespace kelvad_rc {

namespace {

// The start for a dialog without a STYLE statement; a written STYLE replaces it as a whole, even
// STYLE 0.
constexpr DWORD kDialogDefaultStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Changes a..z only, whatever the locale, so the bytes of non-ASCII UTF-8 characters pass through
// untouched.
std::string asciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string where(const SourcePos& pos) { return *pos.file + ":" + std::to_string(pos.line); }

bool isResourceType(const Token& token) {
    return isKeyword(token, "DIALOG") || isKeyword(token, "DIALOGEX") || isKeyword(token, "ICON");
}

bool isDialogOption(const Token& token) {
    return isKeyword(token, "STYLE") || isKeyword(token, "EXSTYLE") || isKeyword(token, "CAPTION") ||
        isKeyword(token, "FONT");
}

// The word and the brace are interchangeable, and nothing remembers which one was used: a block
// opened with { may be closed with END.
bool opensBlock(const Token& token) {
    return isKeyword(token, "BEGIN") || (token.kind == TokenKind::Punct && token.text == "{");
}

bool closesBlock(const Token& token) {
    return isKeyword(token, "END") || (token.kind == TokenKind::Punct && token.text == "}");
}

std::string label(const ResourceId& id) { return id.named() ? "'" + id.name + "'" : std::to_string(id.number); }

// Numbers and names of one kind of resource, to refuse a second use.
class IdRegistry {
public:
    explicit IdRegistry(std::string kind) : kind_(std::move(kind)) {}

    void add(const ResourceId& id, const SourcePos& pos) {
        // The prefixes keep a name spelled "5" apart from the number 5. Names are folded to upper
        // case, so "Main" and "MAIN" collide, while the message still shows the name as written.
        const std::string key = id.named() ? "name:" + asciiUpper(id.name) : "id:" + std::to_string(id.number);
        // emplace leaves an existing entry alone, so on a duplicate `it` leads to the first
        // definition, whose place the message quotes.
        const auto [it, inserted] = seen_.emplace(key, pos);
        if (!inserted) {
            throw CompileError(pos, kind_ + " " + label(id) + " is defined twice (first at " + where(it->second) + ")");
        }
    }

private:
    std::string kind_;
    std::map<std::string, SourcePos> seen_;
};

// Serves one script: parse() moves the result out, and the two registries keep their entries for
// the life of the object.
class Parser {
public:
    explicit Parser(const PreprocessedScript& script) : in_(script.tokens), eval_(script.defines) {}

    ResourceScript parse() {
        while (!in_.atEnd()) resource();
        return std::move(result_);
    }

private:
    void resource() {
        const Token& first = in_.peek();
        if (closesBlock(first)) throw CompileError(first.pos, describe(first) + " without a BEGIN");
        // Tested before the general checks to give a clearer message for a control that strayed
        // out of its dialog. The look at the second token keeps a control keyword usable as a
        // resource name when DIALOG, DIALOGEX or ICON follows it.
        if (findControlKind(first) && !isResourceType(in_.peek(1))) {
            throw CompileError(first.pos, "control statement " + describe(first) + " outside a dialog's BEGIN ... END");
        }
        if (first.kind != TokenKind::Number && first.kind != TokenKind::Identifier && first.kind != TokenKind::String) {
            throw CompileError(first.pos, "expected a resource id or name but found " + describe(first));
        }
        // Both tokens are only peeked at until the type is known to be good, so the messages below
        // can name either of them.
        const Token& type = in_.peek(1);
        if (!isResourceType(type)) {
            // Decides which token to blame. `FOO 5` and `FOO BEGIN` do not look like a resource at
            // all, so FOO is the unknown statement; in `FOO BAR` the second word stands where a
            // type belongs, so BAR is reported; `7 "x"` gets the general message.
            if (first.kind == TokenKind::Identifier && (type.kind != TokenKind::Identifier || opensBlock(type))) {
                throw CompileError(first.pos, "unknown statement '" + first.text + "'");
            }
            if (type.kind == TokenKind::Identifier) {
                throw CompileError(type.pos,
                                   "unknown resource type '" + type.text + "' (known: DIALOG, DIALOGEX, ICON)");
            }
            throw CompileError(type.pos,
                               "expected a resource type after " + describe(first) + " but found " + describe(type));
        }
        const ResourceId id = resourceId();
        // Steps over the type keyword, already held in `type`, so that icon() and dialog() start
        // at their first argument.
        in_.next();
        if (isKeyword(type, "ICON")) {
            icon(id, first.pos);
        } else {
            dialog(id, first.pos, isKeyword(type, "DIALOGEX"));
        }
    }

    ResourceId resourceId() {
        const Token& token = in_.next();
        if (token.kind == TokenKind::String) {
            if (token.text.empty()) throw CompileError(token.pos, "a resource name must not be empty");
            return {0, token.text};
        }
        // A name that is not known stays a name, spelled as written. With a #define of ABOUT as
        // 100, `ABOUT DIALOG` is dialog 100; without it, the dialog is named ABOUT.
        if (token.kind == TokenKind::Identifier && !eval_.isKnownName(token.text)) return {0, token.text};
        // The id is a single token, not an expression: resource() has already required the type
        // keyword right behind it.
        const std::int64_t number = token.kind == TokenKind::Number ? token.value : eval_.valueOf(token);
        checkRange(number, 1, 65535, "resource id", token);
        return {static_cast<int>(number), ""};
    }

    void icon(const ResourceId& id, const SourcePos& pos) {
        const Token& file = in_.next();
        if (file.kind != TokenKind::String || file.text.empty()) {
            throw CompileError(file.pos, "expected the icon's file name in quotes but found " + describe(file));
        }
        icons_.add(id, pos);
        result_.icons.push_back({id, file.text});
        // Nothing may follow on the same line, not even another resource.
        endStatement("ICON", [](const Token&) { return false; });
    }

    void dialog(const ResourceId& id, const SourcePos& pos, bool extended) {
        // Registered before the header is read, so a second use of the id is reported ahead of any
        // fault inside the dialog.
        dialogs_.add(id, pos);
        Dialog dialog;
        dialog.id = id;
        dialog.x = coordinate("x");
        comma("x");
        dialog.y = coordinate("y");
        comma("y");
        dialog.cx = coordinate("cx");
        comma("cx");
        dialog.cy = coordinate("cy");
        // Only DIALOGEX takes a fifth argument. After a plain DIALOG the comma is left in place,
        // and endStatement reports it.
        if (extended && in_.atPunct(',')) {
            in_.next();
            number(0, 4294967295LL, "help id");  // the templates have no place for it
        }
        const char* statement = extended ? "DIALOGEX" : "DIALOG";
        // Lets header statements and BEGIN share a line, as in `CAPTION "Setup" FONT 8, "Arial"
        // BEGIN`.
        const auto headerFollows = [](const Token& t) { return isDialogOption(t) || opensBlock(t); };
        endStatement(statement, headerFollows);

        // Optional, so that a written style of 0 still counts as given, both for the test for
        // repeats and for the choice of the starting style.
        std::optional<StyleBits> style;
        std::optional<StyleBits> exStyle;
        bool hasCaption = false;
        bool hasFont = false;
        // Stops in front of BEGIN without consuming it; that happens once the styles are settled.
        while (!opensBlock(in_.peek())) {
            const Token& option = in_.next();
            if (option.kind == TokenKind::EndOfFile) {
                throw CompileError(option.pos,
                                   "missing BEGIN of dialog " + label(id) + " (begun at " + where(pos) + ")");
            }
            if (!isDialogOption(option)) {
                throw CompileError(option.pos,
                                   "unknown statement " + describe(option) +
                                       " in a dialog (known: STYLE, EXSTYLE, CAPTION, FONT, BEGIN)");
            }
            const std::string name = asciiUpper(option.text);
            const bool repeated = (name == "STYLE" && style) || (name == "EXSTYLE" && exStyle) ||
                (name == "CAPTION" && hasCaption) || (name == "FONT" && hasFont);
            if (repeated) throw CompileError(option.pos, name + " is given twice for this dialog");
            if (name == "STYLE") {
                style = eval_.style(in_);
            } else if (name == "EXSTYLE") {
                exStyle = eval_.style(in_);
            } else if (name == "CAPTION") {
                dialog.caption = quoted("the caption");
                hasCaption = true;
            } else {
                // The size and name are required. Weight, italic flag and charset are nested
                // because each can only follow the one before it.
                dialog.fontSize = static_cast<int>(number(0, 65535, "font size"));
                comma("font size");
                dialog.fontName = quoted("the font name");
                // Weight, italic and charset choose among the faces of the
                // font; the terminal has one face, so they are checked only.
                if (in_.atPunct(',')) {
                    in_.next();
                    number(0, 65535, "font weight");
                    if (in_.atPunct(',')) {
                        in_.next();
                        number(0, 255, "font italic flag");
                        if (in_.atPunct(',')) {
                            in_.next();
                            number(0, 255, "font charset");
                        }
                    }
                }
                hasFont = true;
            }
            endStatement(name, headerFollows);
        }
        // Worked out after the loop because the header statements come in any order and CAPTION
        // and FONT add to the start. With CAPTION and `STYLE WS_POPUP | NOT WS_CAPTION` the start
        // is WS_CAPTION, NOT removes it, and WS_POPUP is left.
        const DWORD start =
            (style ? 0 : kDialogDefaultStyle) | (hasCaption ? WS_CAPTION : 0) | (hasFont ? DS_SETFONT : 0);
        dialog.style = style.value_or(StyleBits{}).applyTo(start);
        // Starts from nothing, so a NOT here has no bits to take away.
        dialog.exStyle = exStyle.value_or(StyleBits{}).applyTo(0);

        in_.next();  // BEGIN or {
        for (;;) {
            // The order of the tests matters. A control keyword is tried before the look at the
            // second token, so an ICON control is not mistaken for a resource. For `7 ICON
            // "a.ico"` the 7 is no control keyword and the type behind it shows that END was left
            // out.
            const Token& token = in_.peek();
            if (closesBlock(token)) {
                in_.next();
                break;
            }
            if (token.kind == TokenKind::EndOfFile) {
                throw CompileError(token.pos, "missing END of dialog " + label(id) + " (begun at " + where(pos) + ")");
            }
            if (const ControlKind* kind = findControlKind(token)) {
                in_.next();
                dialog.controls.push_back(control(*kind));
                continue;
            }
            if (isResourceType(in_.peek(1))) {
                throw CompileError(
                    token.pos,
                    "missing END of dialog " + label(id) + " (begun at " + where(pos) + ") before the next resource");
            }
            if (token.kind == TokenKind::Identifier) {
                throw CompileError(token.pos, "unknown control statement '" + token.text + "'");
            }
            throw CompileError(token.pos, "expected a control statement or END but found " + describe(token));
        }
        endStatement("END", [](const Token&) { return false; });
        // Added only after END, so the result holds complete dialogs in the order of the script.
        result_.dialogs.push_back(std::move(dialog));
    }

    Control control(const ControlKind& kind) {
        Control control;
        control.className = std::string(kind.className);
        const DWORD defaults = kind.defaultStyle;
        // Stands when no style is written; a written style is applied on top of the same defaults
        // instead of replacing them.
        control.style = defaults;
        // Each shape is a fixed order of arguments, and every comma() names the argument before it
        // for the message. The style is optional and comes last, except in the generic statement.
        switch (kind.shape) {
            case ControlShape::TextIdRect:
                control.text = quoted("the text");
                comma("the text");
                control.id = controlId();
                comma("the id");
                rectangle(control, true);
                optionalStyles(control, defaults);
                break;
            case ControlShape::IdRect:
                control.id = controlId();
                comma("the id");
                rectangle(control, true);
                optionalStyles(control, defaults);
                break;
            case ControlShape::Icon:
                control.text = iconReference();
                comma("the icon");
                control.id = controlId();
                comma("the id");
                // Reads x and y alone, since an icon may leave out its size. If anything follows,
                // it must be cx and then cy, so a style can be written only after both: in `"app",
                // 5, 10, 10, 32, 32, 0` the last 0 is the style.
                rectangle(control, false);
                if (in_.atPunct(',')) {
                    in_.next();
                    control.cx = coordinate("cx");
                    comma("cx");
                    control.cy = coordinate("cy");
                    optionalStyles(control, defaults);
                }
                break;
            // Here the class is written in the script and replaces the one from the table. The
            // style is required and stands before the rectangle; only the extended style, at the
            // end, may be missing.
            case ControlShape::Generic: {
                control.text = quoted("the text");
                comma("the text");
                control.id = controlId();
                comma("the id");
                control.className = className();
                comma("the class");
                control.style = eval_.style(in_).applyTo(defaults);
                comma("the style");
                rectangle(control, true);
                if (in_.atPunct(',')) {
                    in_.next();
                    control.exStyle = eval_.style(in_).applyTo(0);
                }
                break;
            }
        }
        // The next control or the end of the block may stand on the same line, so a whole block
        // can be written as one line.
        endStatement(std::string(kind.keyword),
                     [](const Token& t) { return findControlKind(t) != nullptr || closesBlock(t); });
        return control;
    }

    // x, y and, when `withSize`, cx, cy: the place of every control.
    void rectangle(Control& control, bool withSize) {
        control.x = coordinate("x");
        comma("x");
        control.y = coordinate("y");
        // Returns before the comma after y, leaving the caller to decide whether a size follows.
        if (!withSize) return;
        comma("y");
        control.cx = coordinate("cx");
        comma("cx");
        control.cy = coordinate("cy");
    }

    // [, style [, exstyle]] after a control's place; `defaults` is the
    // start the style builds on.
    void optionalStyles(Control& control, DWORD defaults) {
        if (!in_.atPunct(',')) return;
        in_.next();
        control.style = eval_.style(in_).applyTo(defaults);
        // The extended style can be given only behind a style; there is no way to skip the first
        // of the two.
        if (!in_.atPunct(',')) return;
        in_.next();
        control.exStyle = eval_.style(in_).applyTo(0);
    }

    // Covers both the signed and the unsigned 16-bit range. The value is kept as an int, so -1
    // stays -1 and does not become 65535 here.
    int controlId() { return static_cast<int>(number(-32768, 65535, "control id")); }

    // The first argument of an ICON control: a name in quotes, a name never
    // defined, or a number, which the control's text then spells.
    std::string iconReference() {
        // Only peeked at, because a number or known name may begin a longer expression that
        // number() must read from its first token.
        const Token& token = in_.peek();
        if (token.kind == TokenKind::String) {
            in_.next();
            if (token.text.empty()) throw CompileError(token.pos, "an icon name must not be empty");
            return token.text;
        }
        if (token.kind == TokenKind::Identifier && !eval_.isKnownName(token.text)) {
            in_.next();
            return token.text;
        }
        // Spelled in decimal whatever the script used: 0x10 gives "16", the same text as the
        // quoted name "16".
        return std::to_string(number(1, 65535, "icon id"));
    }

    // A built-in class takes the spelling builtinClassName returns, quoted or not. Any other class
    // must be in quotes, which turns a misspelled bare word into an error instead of a new class.
    std::string className() {
        const Token& token = in_.next();
        if (token.kind == TokenKind::String) {
            if (token.text.empty()) throw CompileError(token.pos, "a control class must not be empty");
            const std::string_view builtin = builtinClassName(token.text);
            return builtin.empty() ? token.text : std::string(builtin);
        }
        if (token.kind == TokenKind::Identifier) {
            const std::string_view builtin = builtinClassName(token.text);
            if (builtin.empty()) {
                throw CompileError(token.pos,
                                   "unknown control class '" + token.text +
                                       "' (BUTTON, EDIT, STATIC, COMBOBOX, LISTBOX; others in quotes)");
            }
            return std::string(builtin);
        }
        throw CompileError(token.pos, "expected a control class but found " + describe(token));
    }

    // Takes an empty string as well, unlike the names read by resourceId() and className(); `what`
    // goes into the message.
    std::string quoted(const char* what) {
        const Token& token = in_.next();
        if (token.kind != TokenKind::String) {
            throw CompileError(token.pos, std::string("expected ") + what + " in quotes but found " + describe(token));
        }
        return token.text;
    }

    void comma(const std::string& after) {
        if (in_.atPunct(',')) {
            in_.next();
            return;
        }
        // Reported where the comma belongs: after the previous argument,
        // which may end the line before the one holding the next.
        throw CompileError(in_.previous().pos, "missing ',' after " + after + " (found " + describe(in_.peek()) + ")");
    }

    // The range check comes first, so the cast to short loses nothing.
    short coordinate(const char* what) { return static_cast<short>(number(-32768, 32767, what)); }

    std::int64_t number(std::int64_t lowest, std::int64_t highest, const std::string& what) {
        // Taken before the expression is consumed, so that a value out of range is reported where
        // its expression begins.
        const Token& start = in_.peek();
        const std::int64_t value = eval_.expression(in_);
        checkRange(value, lowest, highest, what, start);
        return value;
    }

    static void checkRange(std::int64_t value, std::int64_t lowest, std::int64_t highest, const std::string& what,
                           const Token& at) {
        if (value < lowest || value > highest) {
            throw CompileError(at.pos,
                               what + " " + std::to_string(value) + " is out of range (" + std::to_string(lowest) +
                                   ".." + std::to_string(highest) + ")");
        }
    }

    // A statement is over: what follows on the same line must start the
    // next statement that may stand there (as `follows` tells).
    void endStatement(const std::string& statement, const std::function<bool(const Token&)>& follows) {
        const Token& last = in_.previous();
        const Token& token = in_.peek();
        // A new line ends the statement whatever comes next. The file is compared too, since the
        // last token of a header and the next one of the including script can have the same line
        // number.
        if (token.kind == TokenKind::EndOfFile || token.pos.line != last.pos.line || token.pos.file != last.pos.file) {
            return;
        }
        if (follows(token)) return;
        throw CompileError(token.pos,
                           "unexpected " + describe(token) + " after the end of the " + statement + " statement");
    }

    TokenCursor in_;
    ExpressionEvaluator eval_;
    ResourceScript result_;
    // Separate registries, so a dialog and an icon may both be number 1.
    IdRegistry dialogs_{"dialog"};
    IdRegistry icons_{"icon"};
};

}  // namespace

ResourceScript parseResourceScript(const std::string& path, const FileReader& read) {
    // The whole script is preprocessed first, so a bad directive near the end is reported ahead of
    // a syntax fault near the top. The named local keeps the tokens and defines alive while the
    // parser runs.
    const PreprocessedScript script = preprocess(path, read);
    ResourceScript result = Parser(script).parse();
    result.files = script.files;
    return result;
}

}  // namespace kelvad_rc
