// The desktop as a scene: each window shown, as what it is and holds
// rather than as cells, for a front end that draws real widgets of its own
// (the browser's). Read through the windows' messages wherever one says
// what is needed, and only the rows in view of a list, so building it costs
// the windows and the rows shown, however long the lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"

namespace platform::ui {

enum class NodeKind : uint8_t {
    Dialog,
    Page,  // a property page: a child dialog of the sheet
    Tabs,
    Button,
    Check,
    Radio,
    GroupBox,
    Label,
    Edit,
    ComboBox,
    ListBox,
    ListView,
    FindLine,
    HelpView,
    Other,
};

enum class ComboStyle : uint8_t { Simple, DropDown, DropDownList };

struct SceneNode {
    uint64_t id = 0;      // the HWND's value
    uint64_t parent = 0;  // 0 for a top-level window
    NodeKind kind = NodeKind::Other;
    int control = 0;   // a child's control id (GetDlgCtrlID), 0 for none
    std::string text;  // as the window holds it, mnemonic `&` kept
    // Relative to the parent's client area: the template's rectangle, or
    // the cells times 4 across and 8 down for a window made in cells (and
    // for where a property page lies in its sheet).
    Rect units;
    Rect cells;  // on the desktop: where input for it goes
    bool enabled = true, focused = false;

    bool isDefault = false;  // Button: the default push button
    int check = 0;           // Check, Radio: BST_*

    // Edit (and a combo's field).
    bool password = false, number = false, readOnly = false, multiline = false;
    int limit = 0;  // 0: none
    int selStart = 0, selEnd = 0;

    // ComboBox.
    ComboStyle comboStyle = ComboStyle::DropDownList;
    bool dropped = false;
    int hot = -1;  // the open list's highlighted item

    // ListBox, ListView, ComboBox's open list: the items; HelpView: its
    // lines in all (`count`) and in view from `top`.
    int count = 0, selection = -1, top = 0;
    std::vector<std::string> rows;  // the texts of the rows in view, from `top`
    // On the desktop: the rows in view (a list's, a combo's list shown, the
    // help text's), a scroll bar in their last column.
    Rect rowsArea;
    std::vector<std::string> columns;
    std::vector<int> widths;

    // FindLine: what it says of its last search ("3 of 41", "Not found").
    std::string status;

    // Tabs.
    std::vector<std::string> tabs;
    std::vector<int> tabX;  // the desktop column of each tab
    int current = 0;

    // Dialog.
    bool modal = false;
    bool closeBox = false;  // a close box in its frame (WS_SYSMENU)
    uint64_t owner = 0;
    std::string icon;   // "error", "warning", "information", "question", or empty
    std::string hints;  // of the active window only
};

struct Scene {
    std::vector<SceneNode> nodes;  // top-level windows bottom to top, each followed by its children depth first
    std::vector<uint64_t> order;   // the top-level windows' ids, bottom to top
    uint64_t active = 0, focus = 0;
    std::string hints;  // the desktop's key hint line
};

// The desktop as it stands: every visible top-level window and its visible
// children, in tab order.
Scene describeDesktop();

// The node of `id` in `scene`; null when it shows none.
const SceneNode* findNode(const Scene& scene, uint64_t id);

}  // namespace platform::ui
