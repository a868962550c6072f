// Running the editor in a test: its tree as a few lines of .reg text in a
// fresh hive, WinMain on the scripted front end, the tree read back after.
// The editor's globals live for one run, so each case runs in a process of
// its own (a TEST or one TEST_P instance per case).
#pragma once

#include <string>

#include "tests/support/script.h"
#include "tests/support/temp_hive.h"

class EditorRun : public TempHive {
protected:
    // Imports .reg text (the header line is added) into the hive.
    void tree(const std::string& regText);
    // Runs WinMain until it returns; the steps must end the sheet.
    int runEditor();
    // The tree below the root key as `kelvad-reg export` writes it.
    std::string exported();
    // Loads the tree as the editor starts, in a process of its own with a
    // script of no steps: true when no message box came up.
    bool loadsWithoutMessage();
    // One value's text below the root key, or "<missing>".
    std::string value(const std::string& key, const std::string& name);

    Script script_;
};

// Steps of the list pages' tests, queued on `s`.
// Opens the page whose tab shows `tab`.
void stepTab(Script& s, const char* tab);
// Presses button `id` of the dialog shown, by the keyboard.
void stepPress(Script& s, int id);
// Selects the item `text` of combo `list` as a click does (the page hears of it).
void stepSelect(Script& s, int list, const std::string& text);
// The sheet's OK, from control `focus` of the page.
void stepOk(Script& s, int focus);

// The tree below the root key as `kelvad-reg export` writes it, read by
// that other process now: the hive of this one stays as it is, open or not.
std::string exportTree();

// What `kelvad-reg ARGS` prints, its errors with it; ARGS as a shell reads them.
std::string kelvadReg(const std::string& args);

// The default tree of a fresh install, as .reg text without its header.
std::string defaultTree();
