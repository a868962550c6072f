// The whole path: e2e_dialogs.rc compiled by kelvad_add_resources into this
// executable's moduleResources, read back through findDialog and findIcon.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/dialog_template.h"
#include "tests/tools/kelvad-rc/e2e_ids.h"

namespace platform::ui {
namespace {

// Expected styles are written as kChild plus the rest, since a control has both bits unless its
// script takes one away. The custom control of PATHS lacks WS_VISIBLE and so is compared with
// WS_CHILD alone.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Returns the first match in array order, so it suits ids that occur once, not -1, which labels
// may share. When nothing matches it records a failure and still returns controls[0] to keep the
// reference valid; the dialog must therefore have at least one control, which the test ensures by
// asserting controlCount before the first call.
const ControlTemplate& controlWithId(const DialogTemplate& dialog, int id) {
    for (int i = 0; i < dialog.controlCount; ++i) {
        if (dialog.controls[i].id == id) return dialog.controls[i];
    }
    ADD_FAILURE() << "no control " << id;
    return dialog.controls[0];
}

TEST(ModuleResources, FindsTheNumberedDialogWithItsFields) {
    const DialogTemplate* main = findDialog(MAKEINTRESOURCE(101));
    // Fatal, as everything below dereferences the pointer.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->id, 101);
    EXPECT_EQ(main->name, nullptr);
    EXPECT_EQ(main->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    EXPECT_EQ(main->exStyle, 0u);
    EXPECT_EQ(main->cx, 220);
    EXPECT_EQ(main->cy, 120);
    EXPECT_STREQ(main->caption, "Kelvad \"Main\"");
    EXPECT_STREQ(main->fontName, "Terminal");
    EXPECT_EQ(main->fontSize, 8);
    ASSERT_EQ(main->controlCount, 4);

    const ControlTemplate& label = main->controls[0];
    EXPECT_STREQ(label.className, "STATIC");
    EXPECT_STREQ(label.text, "Server root:");
    EXPECT_EQ(label.id, -1);
    EXPECT_EQ(label.x, 7);
    EXPECT_EQ(label.y, 9);
    EXPECT_EQ(label.cx, 50);
    EXPECT_EQ(label.cy, 8);
    EXPECT_EQ(label.style, kChild | SS_LEFT | WS_GROUP);

    const ControlTemplate& root = main->controls[1];
    EXPECT_STREQ(root.className, "EDIT");
    EXPECT_STREQ(root.text, "");
    EXPECT_EQ(root.id, IDC_ROOT);
    EXPECT_EQ(root.style, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);

    EXPECT_EQ(main->controls[2].id, IDOK);
    EXPECT_EQ(main->controls[2].style, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP);
    EXPECT_EQ(main->controls[3].id, IDCANCEL);
    EXPECT_EQ(main->controls[3].style, kChild | BS_PUSHBUTTON | WS_TABSTOP);
}

TEST(ModuleResources, FindsTheNamedDialogWithCaseIgnored) {
    const DialogTemplate* paths = findDialog("paths");
    ASSERT_NE(paths, nullptr);
    // Comparing addresses shows that each spelling reaches the very same record, not an equal one.
    EXPECT_EQ(findDialog("PATHS"), paths);
    EXPECT_EQ(findDialog("Paths"), paths);
    EXPECT_EQ(paths->id, 0);
    EXPECT_STREQ(paths->name, "PATHS");
    EXPECT_EQ(paths->style, WS_CHILD | WS_DISABLED | WS_CAPTION | DS_SETFONT);
    // The literal is split after \x9F because a hex escape takes in as many hex digits as follow:
    // unsplit, the letter e would be read as part of it.
    EXPECT_STREQ(paths->caption,
                 "Paths \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F"
                 "e");
    ASSERT_EQ(paths->controlCount, 11);

    const ControlTemplate& group = paths->controls[0];
    EXPECT_STREQ(group.className, "BUTTON");
    EXPECT_STREQ(group.text, "Document root");
    EXPECT_EQ(group.style, kChild | BS_GROUPBOX);

    EXPECT_EQ(controlWithId(*paths, IDC_DOCROOT).style, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL);
    EXPECT_STREQ(controlWithId(*paths, IDC_BROWSE).text, "&Browse...");
    // WS_GROUP on the first radio button starts the group that the next one, without it, belongs
    // to; this is how Windows dialogs tell which buttons exclude each other.
    EXPECT_EQ(controlWithId(*paths, IDC_SERVE).style, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP);
    // IDC_REDIRECT is an expression in the header, 1004 + 1, so finding it shows that the script
    // and this C++ code both arrive at 1005.
    EXPECT_EQ(controlWithId(*paths, IDC_REDIRECT).style, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP);
    EXPECT_EQ(controlWithId(*paths, IDC_LISTING).style, kChild | BS_AUTOCHECKBOX | WS_TABSTOP);
    for (const int id : {IDC_INDEX, IDC_LOGS}) {
        const ControlTemplate& combo = controlWithId(*paths, id);
        EXPECT_STREQ(combo.className, "COMBOBOX");
        // The CBS_SIMPLE type that a COMBOBOX starts with leaves no trace here, since its bit (1)
        // is contained in CBS_DROPDOWNLIST (3).
        EXPECT_EQ(combo.style, kChild | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP);
        EXPECT_EQ(combo.cy, 60);
    }
    const ControlTemplate& status = controlWithId(*paths, IDC_STATUS);
    EXPECT_STREQ(status.className, "STATIC");
    EXPECT_EQ(status.style, kChild | SS_LEFT | WS_GROUP | SS_SUNKEN);

    const ControlTemplate& icon = paths->controls[9];
    EXPECT_STREQ(icon.className, "STATIC");
    // An icon control keeps its resource number as decimal text, here the value of IDI_APP.
    EXPECT_STREQ(icon.text, "1000");
    EXPECT_EQ(icon.style, kChild | SS_ICON);

    const ControlTemplate& custom = controlWithId(*paths, IDC_CUSTOM);
    EXPECT_STREQ(custom.className, "KelvadPathEdit");
    EXPECT_STREQ(custom.text, "Tab\tand \\ \"quote\"");
    EXPECT_EQ(custom.style, WS_CHILD | WS_TABSTOP);
    EXPECT_EQ(custom.exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
}

TEST(ModuleResources, ADialogWithoutControlsHasNone) {
    const DialogTemplate* empty = findDialog("EMPTY");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->x, -10);
    EXPECT_EQ(empty->y, -20);
    EXPECT_EQ(empty->style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    // Absent strings are empty, not null, while a list without controls is a null pointer.
    EXPECT_STREQ(empty->caption, "");
    EXPECT_STREQ(empty->fontName, "");
    EXPECT_EQ(empty->fontSize, 0);
    EXPECT_EQ(empty->controls, nullptr);
    EXPECT_EQ(empty->controlCount, 0);
}

TEST(ModuleResources, MissingResourcesAreNull) {
    EXPECT_EQ(findDialog(MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(findDialog("nothere"), nullptr);
    // One letter short and, next, one letter too long: the whole name has to match, not a prefix.
    EXPECT_EQ(findDialog("PATH"), nullptr);
    EXPECT_EQ(findDialog("PATHSX"), nullptr);
    EXPECT_EQ(findDialog(""), nullptr);
    EXPECT_EQ(findDialog(nullptr), nullptr);
    // Named records hold id 0, but no number finds them.
    EXPECT_EQ(findDialog(MAKEINTRESOURCE(0)), nullptr);
    // A name that spells a number is still a name.
    EXPECT_EQ(findDialog("101"), nullptr);
    EXPECT_EQ(findIcon(MAKEINTRESOURCE(1001)), nullptr);
    EXPECT_EQ(findIcon("kelvad"), nullptr);
    EXPECT_EQ(findIcon(nullptr), nullptr);
}

TEST(ModuleResources, FindsTheIconByNumber) {
    const IconResource* icon = findIcon(MAKEINTRESOURCE(IDI_APP));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->id, 1000);
    EXPECT_EQ(icon->name, nullptr);
    EXPECT_STREQ(icon->file, "icons/kelvad.ico");
    // Counts for the whole executable: dialogs 101, PATHS and EMPTY, and one icon. They change
    // when the script gains or loses a resource.
    EXPECT_EQ(moduleResources.iconCount, 1);
    EXPECT_EQ(moduleResources.dialogCount, 3);
}

}  // namespace
}  // namespace platform::ui
