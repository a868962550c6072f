/*
 * Feeds scripts that must compile to the parser and compares the resulting dialogs, controls and
 * icons with values written out by hand. Many tests are tables: each row is a fragment that is
 * wrapped in a minimal script, parsed on its own from files in memory and checked with its source
 * text as the failure message. parseOk returns an empty script after an error, so the number of
 * dialogs is asserted before the first one is read. The comparisons use the equality of the parsed
 * types, and PrintTo makes a mismatch between controls readable.
 */
#include "tools/kelvad-rc/rc_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "tests/tools/kelvad-rc/script_parsing.h"

namespace kelvad_rc {

// Failing comparisons show every field, styles in hex.
void PrintTo(const Control& c, std::ostream* os) {
    // Two numbers of ten characters, a space and the final null need 22 bytes. The casts match %X,
    // which takes an unsigned int whatever type DWORD is. The function stays outside the unnamed
    // namespace so that googletest finds it by argument-dependent lookup.
    char styles[40];
    std::snprintf(styles, sizeof styles, "0x%08X 0x%08X", static_cast<unsigned>(c.style),
                  static_cast<unsigned>(c.exStyle));
    *os << "{" << c.className << " \"" << c.text << "\" id " << c.id << " " << c.x << "," << c.y << "," << c.cx << ","
        << c.cy << " " << styles << "}";
}

namespace {

// The bits each control statement starts from, CONTROL included; a style with NOT can still take
// them away.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Expected fields are class, text, id, x, y, cx, cy, style and extended style, whatever order the
// statement uses: CONTROL writes its class and style before the coordinates. A style is built from
// kChild, the defaults of the statement and the written bits. CONTROL has no defaults of its own,
// so class ComboBox with style 0 gives plain kChild, where the COMBOBOX statement adds CBS_SIMPLE
// and WS_TABSTOP.
TEST(RcParser, EveryControlStatementWithItsDefaultsAndWrittenStyles) {
    // In the second EDITTEXT row, NOT WS_BORDER removes a default and ES_AUTOHSCROLL is added;
    // ES_LEFT can be left out of the expected value because it is 0. Known classes match in any
    // case and come out in capitals, while "Kelvad_Path" keeps its spelling. ICON may omit its
    // size, which is then 0 by 0, and its text may be a string, a bare name or a number, kept as
    // text.
    const struct {
        std::string statement;
        Control expected;
    } cases[] = {
        {R"(LTEXT "Name:", 10, 1, 2, 30, 8)", {"STATIC", "Name:", 10, 1, 2, 30, 8, kChild | SS_LEFT | WS_GROUP, 0}},
        {R"(RTEXT "r", IDC_STATIC, 1, 2, 3, 4)", {"STATIC", "r", -1, 1, 2, 3, 4, kChild | SS_RIGHT | WS_GROUP, 0}},
        {R"(CTEXT "c", -1, -5, 0, 3, 4, SS_SUNKEN, WS_EX_STATICEDGE)",
         {"STATIC", "c", -1, -5, 0, 3, 4, kChild | SS_CENTER | WS_GROUP | SS_SUNKEN, WS_EX_STATICEDGE}},
        {"EDITTEXT 11, 5, 6, 70, 12", {"EDIT", "", 11, 5, 6, 70, 12, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP, 0}},
        {"EDITTEXT 11, 5, 6, 70, 12, ES_AUTOHSCROLL | NOT WS_BORDER, WS_EX_CLIENTEDGE",
         {"EDIT", "", 11, 5, 6, 70, 12, kChild | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE}},
        {R"(PUSHBUTTON "Browse...", 12, 1, 2, 50, 14)",
         {"BUTTON", "Browse...", 12, 1, 2, 50, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0}},
        {R"(DEFPUSHBUTTON "OK", IDOK, 1, 2, 50, 14)",
         {"BUTTON", "OK", IDOK, 1, 2, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0}},
        {R"(CHECKBOX "c", 13, 1, 2, 3, 4)", {"BUTTON", "c", 13, 1, 2, 3, 4, kChild | BS_CHECKBOX | WS_TABSTOP, 0}},
        {R"(AUTOCHECKBOX "c", 14, 1, 2, 3, 4)",
         {"BUTTON", "c", 14, 1, 2, 3, 4, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0}},
        {R"(RADIOBUTTON "r", 15, 1, 2, 3, 4)",
         {"BUTTON", "r", 15, 1, 2, 3, 4, kChild | BS_RADIOBUTTON | WS_TABSTOP, 0}},
        {R"(AUTORADIOBUTTON "r", 16, 1, 2, 3, 4, WS_GROUP)",
         {"BUTTON", "r", 16, 1, 2, 3, 4, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0}},
        {R"(GROUPBOX "Root", IDC_STATIC, 7, 7, 236, 60)",
         {"BUTTON", "Root", -1, 7, 7, 236, 60, kChild | BS_GROUPBOX, 0}},
        {"COMBOBOX 17, 1, 2, 3, 40", {"COMBOBOX", "", 17, 1, 2, 3, 40, kChild | CBS_SIMPLE | WS_TABSTOP, 0}},
        {"COMBOBOX 17, 1, 2, 3, 40, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL",
         {"COMBOBOX", "", 17, 1, 2, 3, 40, kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0}},
        // Written styles are OR'ed on: a plain drop-down takes the simple
        // type away first, or the two types would add up to a list.
        {"COMBOBOX 17, 1, 2, 3, 40, NOT CBS_SIMPLE | CBS_DROPDOWN",
         {"COMBOBOX", "", 17, 1, 2, 3, 40, kChild | CBS_DROPDOWN | WS_TABSTOP, 0}},
        {"LISTBOX 18, 1, 2, 3, 4", {"LISTBOX", "", 18, 1, 2, 3, 4, kChild | LBS_NOTIFY | WS_BORDER, 0}},
        {"LISTBOX 18, 1, 2, 3, 4, LBS_SORT | WS_VSCROLL",
         {"LISTBOX", "", 18, 1, 2, 3, 4, kChild | LBS_NOTIFY | WS_BORDER | LBS_SORT | WS_VSCROLL, 0}},
        {R"(ICON "AppIcon", -1, 5, 6)", {"STATIC", "AppIcon", -1, 5, 6, 0, 0, kChild | SS_ICON, 0}},
        {"ICON AppIcon, -1, 5, 6", {"STATIC", "AppIcon", -1, 5, 6, 0, 0, kChild | SS_ICON, 0}},
        {"ICON 1000, 19, 5, 6, 20, 21, SS_NOTIFY, WS_EX_TRANSPARENT",
         {"STATIC", "1000", 19, 5, 6, 20, 21, kChild | SS_ICON | SS_NOTIFY, WS_EX_TRANSPARENT}},
        {R"(CONTROL "Log", 20, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 1, 2, 3, 4)",
         {"BUTTON", "Log", 20, 1, 2, 3, 4, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0}},
        {R"(CONTROL "", 21, edit, ES_LEFT, 1, 2, 3, 4, WS_EX_CLIENTEDGE)",
         {"EDIT", "", 21, 1, 2, 3, 4, kChild, WS_EX_CLIENTEDGE}},
        {R"(CONTROL "", 22, "sTaTiC", SS_SUNKEN | NOT WS_VISIBLE, 1, 2, 3, 4)",
         {"STATIC", "", 22, 1, 2, 3, 4, WS_CHILD | SS_SUNKEN, 0}},
        {R"(CONTROL "", 23, "ComboBox", 0, 1, 2, 3, 4)", {"COMBOBOX", "", 23, 1, 2, 3, 4, kChild, 0}},
        {R"(CONTROL "", 24, LISTBOX, 0, 1, 2, 3, 4)", {"LISTBOX", "", 24, 1, 2, 3, 4, kChild, 0}},
        {R"(CONTROL "x", 25, "Kelvad_Path", 0, 1, 2, 3, 4)", {"Kelvad_Path", "x", 25, 1, 2, 3, 4, kChild, 0}},
    };
    for (const auto& c : cases) {
        const ResourceScript script = parseOk(inDialog(c.statement));
        // Fatal checks end the whole table, since the element read next would not exist; the
        // comparison itself is not fatal, so later rows still run.
        ASSERT_EQ(script.dialogs.size(), 1u) << c.statement;
        ASSERT_EQ(script.dialogs[0].controls.size(), 1u) << c.statement;
        EXPECT_EQ(script.dialogs[0].controls[0], c.expected) << c.statement;
    }
}

// The result is the defaults without the NOT bits, then OR'ed with the written bits. For NOT
// WS_TABSTOP | WS_GROUP | NOT WS_VISIBLE, the defaults shrink from kChild | WS_TABSTOP to
// WS_CHILD, and WS_GROUP is added last. Applying the terms from left to right instead would break
// the row that ends in NOT WS_TABSTOP.
TEST(RcParser, NotTakesBitsOnlyFromTheDefaultsWhereverItStands) {
    const struct {
        std::string style;
        DWORD expected;
    } cases[] = {
        {"NOT WS_TABSTOP", kChild | BS_PUSHBUTTON},
        {"WS_GROUP | NOT WS_TABSTOP", kChild | WS_GROUP},
        {"NOT WS_TABSTOP | WS_GROUP | NOT WS_VISIBLE", WS_CHILD | WS_GROUP},
        {"not WS_TABSTOP", kChild},
        {"NOT (WS_TABSTOP | WS_VISIBLE)", WS_CHILD},
        // What the list writes is always set, before or after the NOT.
        {"NOT WS_TABSTOP | WS_TABSTOP", kChild | WS_TABSTOP},
        {"WS_TABSTOP | NOT WS_TABSTOP", kChild | WS_TABSTOP},
        // NOT of a bit the defaults lack changes nothing.
        {"NOT WS_DISABLED", kChild | WS_TABSTOP},
    };
    for (const auto& c : cases) {
        const std::string statement = R"(PUSHBUTTON "b", 1, 0, 0, 1, 1, )" + c.style;
        const ResourceScript script = parseOk(inDialog(statement));
        ASSERT_EQ(script.dialogs.size(), 1u) << c.style;
        EXPECT_EQ(script.dialogs[0].controls[0].style, c.expected) << c.style;
    }
}

// EXSTYLE carries the expressions because it has no default bits that could mix with the result.
TEST(RcParser, NumberExpressions) {
    const MemoryFiles headers = {{"ids.h", "#define BASE 0x100\n#define NEXT (BASE + 1)\n#define NEG -2\n"}};
    // Negative results wrap to 32 bits, so -1 becomes 0xFFFFFFFF. Defines are evaluated as values:
    // NEXT is 0x100 + 1 = 0x101, and OR'ed with 0x10 it gives 0x111; NEG + 3 is -2 + 3 = 1. The
    // suffixes L, UL and u do not change a number.
    const struct {
        std::string expression;
        DWORD expected;
    } cases[] = {
        {"42", 42},
        {"0x2A", 42},
        {"0Xff", 0xFF},
        {"10L", 10},
        {"0x10UL", 0x10},
        {"7u", 7},
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"1 | 2 | 8", 11},
        {"1 + 2 | 4", 7},
        {"1 | 2 + 4", 7},
        {"(1 | 2) + 4", 7},
        {"-1", 0xFFFFFFFF},
        {"- -3", 3},
        {"-(2) + 5", 3},
        {"NEG + 3", 1},
        {"NEXT | 0x10", 0x111},
        {"WS_EX_CLIENTEDGE | WS_EX_STATICEDGE", WS_EX_CLIENTEDGE | WS_EX_STATICEDGE},
        {"WS_EX_OVERLAPPEDWINDOW", WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE},
        {"WS_POPUP", 0x80000000u},
        {"IDHELP + IDCANCEL", 11},
    };
    for (const auto& c : cases) {
        const std::string script =
            "#include \"ids.h\"\n1 DIALOG 0, 0, 1, 1\nEXSTYLE " + c.expression + "\nBEGIN\nEND\n";
        const ResourceScript parsed = parseOk(script, headers);
        ASSERT_EQ(parsed.dialogs.size(), 1u) << c.expression;
        EXPECT_EQ(parsed.dialogs[0].exStyle, c.expected) << c.expression;
    }
}

// Without STYLE a dialog gets kDefault; a STYLE replaces that instead of adding to it. CAPTION and
// FONT then add WS_CAPTION and DS_SETFONT wherever they stand: FONT, STYLE WS_CHILD, CAPTION gives
// WS_CHILD | WS_CAPTION | DS_SETFONT, with the default WS_POPUP gone.
TEST(RcParser, DialogStatementsAndTheStylesTheyImply) {
    constexpr DWORD kDefault = WS_POPUP | WS_BORDER | WS_SYSMENU;
    // A NOT removes only the implied bit: the caption text and the font are still stored. The
    // fifth number of DIALOGEX and the values after the font name are accepted and have no effect
    // on the fields compared here.
    const struct {
        std::string header;
        DWORD style;
        DWORD exStyle;
        std::string caption;
        std::string fontName;
        int fontSize;
    } cases[] = {
        {"1 DIALOG 0, 0, 1, 1", kDefault, 0, "", "", 0},
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"Paths\"", kDefault | WS_CAPTION, 0, "Paths", "", 0},
        {"1 DIALOG 0, 0, 1, 1\nFONT 8, \"Terminal\"", kDefault | DS_SETFONT, 0, "", "Terminal", 8},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE DS_MODALFRAME | WS_POPUP", DS_MODALFRAME | WS_POPUP, 0, "", "", 0},
        {"1 DIALOG 0, 0, 1, 1\nFONT 9, \"Mono\"\nSTYLE WS_CHILD\nCAPTION \"x\"", WS_CHILD | WS_CAPTION | DS_SETFONT, 0,
         "x", "Mono", 9},
        // NOT takes away what CAPTION and FONT would add.
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"x\"\nSTYLE WS_POPUP | NOT WS_CAPTION | NOT DS_SETFONT\nFONT 8, \"f\"",
         WS_POPUP, 0, "x", "f", 8},
        {"1 DIALOG 0, 0, 1, 1\nEXSTYLE WS_EX_TOOLWINDOW | WS_EX_TOPMOST", kDefault, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
         "", "", 0},
        {"1 DIALOGEX 0, 0, 1, 1, 77\nFONT 8, \"Sans\", 700, 1, 0", kDefault | DS_SETFONT, 0, "", "Sans", 8},
        {"1 DIALOGEX 0, 0, 1, 1\nFONT 8, \"Sans\", 400", kDefault | DS_SETFONT, 0, "", "Sans", 8},
        {"1 DIALOG 0, 0, 1, 1 STYLE WS_POPUP CAPTION \"same line\"", WS_POPUP | WS_CAPTION, 0, "same line", "", 0},
    };
    for (const auto& c : cases) {
        const ResourceScript script = parseOk(c.header + "\nBEGIN\nEND\n");
        ASSERT_EQ(script.dialogs.size(), 1u) << c.header;
        const Dialog& dialog = script.dialogs[0];
        EXPECT_EQ(dialog.style, c.style) << c.header;
        EXPECT_EQ(dialog.exStyle, c.exStyle) << c.header;
        EXPECT_EQ(dialog.caption, c.caption) << c.header;
        EXPECT_EQ(dialog.fontName, c.fontName) << c.header;
        EXPECT_EQ(dialog.fontSize, c.fontSize) << c.header;
        EXPECT_TRUE(dialog.controls.empty()) << c.header;
    }
}

// An unquoted name becomes a number if it is defined or built in, as IDOK is, and is otherwise
// taken as a name with number 0. A misspelled define therefore gives a named resource, not an
// error. Quotes always make a name, even around digits.
TEST(RcParser, ResourcesAreNumberedByKnownNamesAndNamedOtherwise) {
    const MemoryFiles headers = {{"ids.h", "#define IDD_MAIN 102\n"}};
    const struct {
        std::string id;
        ResourceId expected;
    } cases[] = {
        {"101", {101, ""}},
        {"0x65", {101, ""}},
        {"65535", {65535, ""}},
        {"IDD_MAIN", {102, ""}},
        {"IDOK", {1, ""}},
        {"PATHS", {0, "PATHS"}},
        {"idd_main", {0, "idd_main"}},  // defines are case-sensitive, as in C
        {"\"Paths Page\"", {0, "Paths Page"}},
        {"\"101\"", {0, "101"}},
    };
    // The same id serves a dialog and an icon in one script, which shows that both read ids alike
    // and are numbered apart.
    for (const auto& c : cases) {
        const ResourceScript script = parseOk(
            "#include \"ids.h\"\n" + c.id + " DIALOG 0, 0, 1, 1\nBEGIN\nEND\n" + c.id + " ICON \"a.ico\"\n", headers);
        ASSERT_EQ(script.dialogs.size(), 1u) << c.id;
        ASSERT_EQ(script.icons.size(), 1u) << c.id;
        EXPECT_EQ(script.dialogs[0].id, c.expected) << c.id;
        EXPECT_EQ(script.icons[0].id, c.expected) << c.id;
        EXPECT_EQ(script.icons[0].file, "a.ico") << c.id;
    }
}

TEST(RcParser, KeywordsInAnyCaseBracesAndCommentsAnywhere) {
    // Braces stand for BEGIN and END, and a whole dialog fits on one line. Comments appear between
    // arguments and inside a style list, one of them across a line break, and must not end the
    // statement.
    const ResourceScript script = parseOk(
        "// a dialog\n"
        "1 dialogex 0, 0, /* x */ 10, 10\n"
        "Style WS_POPUP /* a comment\n"
        "                  over lines */ | WS_CAPTION\n"
        "caption \"c\"\n"
        "{\n"
        "  ltext \"a\", -1, 0, 0, 1, 1  // trailing\n"
        "  Control \"b\", 2, button, BS_AUTOCHECKBOX, 0, 0, 1, 1\n"
        "  autoRadioButton \"c\", 3, 0, 0, 1, 1, not WS_TABSTOP\n"
        "}\n"
        "2 Dialog 0, 0, 1, 1 BEGIN END\n"
        "3 icon \"i.ico\"\n");
    ASSERT_EQ(script.dialogs.size(), 2u);
    const Dialog& first = script.dialogs[0];
    EXPECT_EQ(first.style, WS_POPUP | WS_CAPTION);
    ASSERT_EQ(first.controls.size(), 3u);
    EXPECT_EQ(first.controls[0].className, "STATIC");
    EXPECT_EQ(first.controls[1].className, "BUTTON");
    // The lowercase not has to remove the default WS_TABSTOP, or the style would hold that bit as
    // well.
    EXPECT_EQ(first.controls[2].style, kChild | BS_AUTORADIOBUTTON);
    EXPECT_EQ(script.dialogs[1].id.number, 2);
    ASSERT_EQ(script.icons.size(), 1u);
}

TEST(RcParser, StringEscapesAndUtf8) {
    const struct {
        std::string literal;
        std::string bytes;
    } cases[] = {
        {R"("")", ""},
        {R"("say ""hi""")", "say \"hi\""},
        {R"("a\\b")", "a\\b"},
        {R"("\"q\"")", "\"q\""},
        {R"("1\n2\t3")", "1\n2\t3"},
        {"\"Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x80\x93 \xF0\x9F\x94\x92\"",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x80\x93 \xF0\x9F\x94\x92"},
        {R"("// not a comment /* either */")", "// not a comment /* either */"},
    };
    for (const auto& c : cases) {
        const ResourceScript script = parseOk("1 DIALOG 0, 0, 1, 1\nCAPTION " + c.literal + "\nBEGIN\nEND\n");
        ASSERT_EQ(script.dialogs.size(), 1u) << c.literal;
        EXPECT_EQ(script.dialogs[0].caption, c.bytes) << c.literal;
    }
}

// The file map has the key "inc/more.h" but no "more.h", so the nested include succeeds only if it
// is resolved against the folder of inc/ids.h. IDC_FIRST is worked out after IDC_BASE is known:
// 0x200 + 1 = 0x201.
TEST(RcParser, DefinesComeFromIncludesResolvedBesideTheIncludingFile) {
    const MemoryFiles files = {
        {"inc/ids.h",
         "#pragma once\n"
         "#include \"more.h\"\n"  // inc/more.h, beside inc/ids.h
         "#define IDC_FIRST (IDC_BASE + 1)  // defined before IDC_BASE, as C allows\n"
         "#define IDC_BASE \\\n"
         "    0x200L\n"
         "#define IDC_STATIC -1\n"},  // a header may repeat a built-in
        {"inc/more.h", "#define IDD_PATHS 105\n#define IDD_PATHS 105\n"},
    };
    const ResourceScript script = parseOk(
        "#include \"inc/ids.h\"\n"
        "#include \"inc/ids.h\"\n"
        "IDD_PATHS DIALOG 0, 0, 1, 1\n"
        "BEGIN\n"
        "  EDITTEXT IDC_FIRST, 0, 0, 1, 1\n"
        "  LTEXT \"\", IDC_STATIC, 0, 0, 1, 1\n"
        "END\n",
        files);
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs[0].id.number, 105);
    ASSERT_EQ(script.dialogs[0].controls.size(), 2u);
    EXPECT_EQ(script.dialogs[0].controls[0].id, 0x201);
    EXPECT_EQ(script.dialogs[0].controls[1].id, -1);
    // Each file is listed once, in the order it is first reached, although inc/ids.h is included
    // twice.
    EXPECT_EQ(script.files, (std::vector<std::string>{"test.rc", "inc/ids.h", "inc/more.h"}));
}

// These are the last values accepted on each side; negative sizes count as valid. Control ids
// reach 65535, beyond the coordinates' 32767, and 0x7FFF is that same 32767.
TEST(RcParser, CoordinatesAtTheEdgesOfTheirRange) {
    const ResourceScript script =
        parseOk("1 DIALOG -32768, 32767, 0, -1\nBEGIN\n  EDITTEXT 65535, -32768, 32767, 0x7FFF, -32768\nEND\n");
    ASSERT_EQ(script.dialogs.size(), 1u);
    const Dialog& d = script.dialogs[0];
    EXPECT_EQ(d.x, -32768);
    EXPECT_EQ(d.y, 32767);
    EXPECT_EQ(d.cy, -1);
    ASSERT_EQ(d.controls.size(), 1u);
    EXPECT_EQ(d.controls[0].id, 65535);
    EXPECT_EQ(d.controls[0].cx, 32767);
    EXPECT_EQ(d.controls[0].cy, -32768);
}

}  // namespace
}  // namespace kelvad_rc
