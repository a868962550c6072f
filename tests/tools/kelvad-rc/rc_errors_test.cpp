// Every way a script is refused, each with the file and line it is
// reported at: the build shows these as they are.
#include <gtest/gtest.h>

#include "tests/tools/kelvad-rc/script_parsing.h"

namespace kelvad_rc {
namespace {

// `file` comes last and has a default, so a row gives it only when the error lies in an included
// header, as the loop2.h and bad.h rows do.
struct ErrorCase {
    std::string script;
    int line;
    std::string message;  // a part of the message
    std::string file = "test.rc";
};

void expectErrors(const std::vector<ErrorCase>& cases, const MemoryFiles& others = {}) {
    for (const ErrorCase& c : cases) {
        const CompileError error = parseFailure(c.script, others);
        EXPECT_EQ(error.file, c.file) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script << "\nmessage: " << error.message;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.script << "\nmessage: " << error.message;
    }
}

TEST(RcErrors, TextThatCutsIntoNoTokens) {
    // In "C:\tmp\kelvad" the \t passes as a tab and \k is the first escape refused, so backslashes
    // in paths must be doubled. Byte C3 needs a continuation byte from 80 to BF, and the '(' after
    // it is 28.
    expectErrors({
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"abc\nBEGIN\nEND\n", 2, "unterminated string"},
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"abc", 2, "unterminated string"},
        {"1 DIALOG 0, 0, 1, 1\n/* open\n\nBEGIN END\n", 2, "unterminated comment"},
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"C:\\tmp\\kelvad\"\n", 2, "unknown escape '\\k'"},
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"bad \xC3(\"\n", 2, "not valid UTF-8"},
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"\xED\xA0\x80\"\n", 2, "not valid UTF-8"},  // a surrogate
        {"1 DIALOG 0, 0, 12ab, 1\n", 1, "bad number '12ab'"},
        {"1 DIALOG 0, 0, 0x, 1\n", 1, "bad number '0x'"},
        {"1 DIALOG 0, 0, 010, 1\n", 1, "leading zero"},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP & WS_CAPTION\n", 2, "unexpected character '&'"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN # END\n", 2, "a directive must start its line"},
    });
}

TEST(RcErrors, DirectivesThatAreRefused) {
    const MemoryFiles files = {
        {"loop.h", "#include \"loop2.h\"\n"},
        {"loop2.h", "#define A 1\n#include \"loop.h\"\n"},
        {"bad.h", "#define GOOD 1\n#define BAD (GOOD + MISSING)\n"},
    };
    expectErrors(
        {
            {"#ifdef X\n#endif\n", 1, "'#ifdef' is not supported"},
            {"\n#if defined(X) && Y\n", 2, "'#if' is not supported"},
            {"#include <system.h>\n", 1, "name the file in quotes"},
            {"#include\n", 1, "needs a file name"},
            {"#include \"a.h\" junk\n", 1, "unexpected 'junk' after #include"},
            {"\n#include \"missing.h\"\n", 2, "cannot read the included file 'missing.h'"},
            {"#include \"loop.h\"\n", 2, "a cycle", "loop2.h"},
            {"#define\n", 1, "#define needs a name"},
            {"#define GUARD_H\n", 1, "needs a value"},
            {"#define F(x) (x + 1)\n", 1, "parameters"},
            {"#define A 1\n#define A 2\n", 2, "'A' is defined again with another value (first at test.rc:1)"},
            {"#define A B\n#define B A\n1 DIALOG 0, 0, A, 1\n", 2, "'A' is defined in terms of itself"},
            {"#define TITLE \"Kelvad\"\n1 DIALOG 0, 0, TITLE, 1\n", 1, "expected a number but found \"Kelvad\""},
            {"#define W 10 20\n1 DIALOG 0, 0, W, 1\n", 1, "unexpected '20' in the value of 'W'"},
            // A fault inside a header's value is shown where it is written.
            {"#include \"bad.h\"\n1 DIALOG 0, 0, BAD, 1\n", 2, "unknown identifier 'MISSING'", "bad.h"},
        },
        files);
}

TEST(RcErrors, StatementsThatAreUnknownOrOutOfPlace) {
    expectErrors({
        {"LANGUAGE 9, 1\n", 1, "unknown statement 'LANGUAGE'"},
        {"STRINGTABLE\nBEGIN\nEND\n", 1, "unknown statement 'STRINGTABLE'"},
        {"\n1 MENU\n", 2, "unknown resource type 'MENU'"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n2\n", 4, "expected a resource type after '2' but found end of file"},
        {", DIALOG\n", 1, "expected a resource id or name"},
        {"LTEXT \"a\", 1, 0, 0, 1, 1\n", 1, "outside a dialog"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\nEND\n", 4, "'END' without a BEGIN"},
        {"1 DIALOG 0, 0, 1, 1\nMENU IDR_MAIN\nBEGIN\nEND\n", 2, "unknown statement 'MENU' in a dialog"},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP\nSTYLE WS_CHILD\n", 3, "STYLE is given twice"},
        {"1 DIALOG 0, 0, 1, 1\nCAPTION \"x\"\n", 2, "missing BEGIN"},
        {inDialog("  PUSHBUTTN \"OK\", IDOK, 0, 0, 1, 1"), 3, "unknown control statement 'PUSHBUTTN'"},
        {inDialog("  , 1"), 3, "expected a control statement or END but found ','"},
        {inDialog("  CONTROL \"a\", 1, SCROLLBAR, 0, 0, 0, 1, 1"), 3, "unknown control class 'SCROLLBAR'"},
        {inDialog("  CONTROL \"a\", 1, \"\", 0, 0, 0, 1, 1"), 3, "class must not be empty"},
        {"\"\" DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 1, "name must not be empty"},
        {"1 ICON APP\n", 1, "expected the icon's file name in quotes but found 'APP'"},
    });
}

TEST(RcErrors, MissingCommasAndEnds) {
    expectErrors({
        {inDialog("  LTEXT \"a\" 1, 0, 0, 1, 1"), 3, "missing ',' after the text (found '1')"},
        {"1 DIALOG 0, 0 1, 1\n", 1, "missing ',' after y"},
        // The comma belongs at the end of the line before the next argument.
        {inDialog("  CONTROL \"a\", 1, \"Button\", BS_AUTOCHECKBOX\n      0, 0, 1, 1"), 3,
         "missing ',' after the style"},
        {"1 DIALOG 0, 0, 1, 1\nFONT 8 \"Sans\"\n", 2, "missing ',' after font size"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  EDITTEXT 1, 0, 0, 1, 1\n", 3, "missing END of dialog 1 (begun at test.rc:1)"},
        {"PATHS DIALOG 0, 0, 1, 1\nBEGIN\n  EDITTEXT 1, 0, 0, 1, 1\n\n2 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", 5,
         "missing END of dialog 'PATHS'"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  EDITTEXT 1, 0, 0, 1, 1\nIDI_APP ICON \"a.ico\"\n", 4, "missing END"},
        {inDialog("  EDITTEXT 1, 0, 0, 1"), 3, "missing ',' after cx (found 'END')"},
        {inDialog("  EDITTEXT 1, 0, 0, 1,"), 4, "expected a number but found 'END'"},
    });
}

TEST(RcErrors, TrailingGarbageOnTheLineOfAStatement) {
    // The stray comma follows the last optional argument. LTEXT may end with a style and an
    // extended style, here 0, 0, so the 5 is one too many; CONTROL has its style before the
    // coordinates and takes one value after them. DIALOG stops at four numbers, where DIALOGEX
    // accepts a fifth.
    expectErrors({
        {inDialog("  EDITTEXT 1, 0, 0, 1, 1 WS_BORDER"), 3, "unexpected 'WS_BORDER' after the end of the EDITTEXT"},
        {inDialog("  LTEXT \"a\", 1, 0, 0, 1, 1, 0, 0, 5"), 3, "unexpected ','"},
        {inDialog("  ICON \"i\", 1, 0, 0, 1, 1, 0, 0, 0"), 3, "unexpected ','"},
        {inDialog("  CONTROL \"a\", 1, \"Button\", 0, 0, 0, 1, 1, 0, 0"), 3, "unexpected ','"},
        {"1 DIALOG 0, 0, 1, 1, 5\nBEGIN\nEND\n", 1, "unexpected ',' after the end of the DIALOG"},
        {"1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP WS_CAPTION\n", 2, "unexpected 'WS_CAPTION' after the end of the STYLE"},
        {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND junk\n", 3, "unexpected 'junk' after the end of the END"},
        {"1000 ICON \"a.ico\" 5\n", 1, "unexpected '5' after the end of the ICON"},
    });
}

TEST(RcErrors, NamesAndNumbersThatDoNotFit) {
    // Coordinates are signed 16-bit values, so 0x8000 (32768) is one too many. Resource ids start
    // at 1 because 0 marks a named resource. Styles have 32 bits: 0xFFFFFFFF fits, and adding 1 to
    // it does not.
    expectErrors({
        {"1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_FANCY\n", 2, "unknown identifier 'WS_FANCY'"},
        {inDialog("  EDITTEXT IDC_NAME, 0, 0, 1, 1"), 3, "unknown identifier 'IDC_NAME'"},
        {inDialog("  EDITTEXT NOT 1, 0, 0, 1, 1"), 3, "NOT is allowed only in a style"},
        {"1 DIALOG 0, 0, 40000, 1\n", 1, "cx 40000 is out of range (-32768..32767)"},
        {"1 DIALOG 0, -32769, 1, 1\n", 1, "y -32769 is out of range"},
        {inDialog("  EDITTEXT 1, 0, 0, 1,\n  0x8000"), 4, "cy 32768 is out of range"},
        {inDialog("  EDITTEXT 70000, 0, 0, 1, 1"), 3, "control id 70000 is out of range"},
        {"0 DIALOG 0, 0, 1, 1\n", 1, "resource id 0 is out of range (1..65535)"},
        {"65536 ICON \"a.ico\"\n", 1, "resource id 65536 is out of range"},
        {"1 DIALOG 0, 0, 1, 1\nEXSTYLE 0x100000000\n", 2, "out of range (more than 32 bits)"},
        {"1 DIALOG 0, 0, 1, 1\nEXSTYLE 0xFFFFFFFF + 1\n", 2, "number out of range"},
        {"1 DIALOG 0, 0, 1, 1\nEXSTYLE -0x80000001\n", 2, "number out of range"},
        {"1 DIALOG 0, 0, 1, 1\nFONT 70000, \"Sans\"\n", 2, "font size 70000 is out of range"},
        {"1 DIALOG 0, 0, 1, 1\nEXSTYLE (1 | 2\nBEGIN\nEND\n", 3, "expected ')' but found 'BEGIN'"},
    });
}

TEST(RcErrors, ResourcesDefinedTwice) {
    const std::string body = " DIALOG 0, 0, 1, 1\nBEGIN\nEND\n";
    expectErrors(
        {
            {"101" + body + "\n0x65" + body, 5, "dialog 101 is defined twice (first at test.rc:1)"},
            {"#include \"ids.h\"\n101" + body + "IDD_MAIN" + body, 5, "dialog 101 is defined twice"},
            {"PATHS" + body + "\"paths\"" + body, 4, "dialog 'paths' is defined twice (first at test.rc:1)"},
            {"1 ICON \"a.ico\"\nAPP ICON \"b.ico\"\n1 ICON \"c.ico\"\n", 3, "icon 1 is defined twice"},
        },
        {{"ids.h", "#define IDD_MAIN 101\n"}});
    // Dialogs and icons are numbered apart, and a name is not a number.
    EXPECT_EQ(parseOk("1" + body + "1 ICON \"a.ico\"\n\"1\"" + body).dialogs.size(), 2u);
}

}  // namespace
}  // namespace kelvad_rc
