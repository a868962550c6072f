/*
 * Turns a scene into the JSON messages that keep a page's copy of it current. Each node becomes an
 * object of shared fields plus those of its kind, and its serialized text is compared with the
 * text last sent under the same id. Nodes that differ go out with the ids that have vanished and a
 * header on order and focus. SceneChanges keeps the sent texts and header between calls, so each
 * partial message builds on the ones before and messages must reach the page in call order.
 */
#include "platform/web/scene_json.h"

#include <algorithm>
#include <vector>

namespace platform::web {

using nlohmann::json;
using platform::ui::ComboStyle;
using platform::ui::NodeKind;
using platform::ui::Scene;
using platform::ui::SceneNode;

namespace {

const char* kindName(NodeKind k) {
    switch (k) {
        case NodeKind::Dialog: return "dialog";
        case NodeKind::Page: return "page";
        case NodeKind::Tabs: return "tabs";
        case NodeKind::Button: return "button";
        case NodeKind::Check: return "check";
        case NodeKind::Radio: return "radio";
        case NodeKind::GroupBox: return "group";
        case NodeKind::Label: return "label";
        case NodeKind::Edit: return "edit";
        case NodeKind::ComboBox: return "combo";
        case NodeKind::ListBox: return "list";
        case NodeKind::ListView: return "listview";
        case NodeKind::FindLine: return "find";
        case NodeKind::HelpView: return "help";
        // Shares the return after the switch with values outside the enum; having no default lets
        // a compiler's switch warnings point out a kind not named here.
        case NodeKind::Other: break;
    }
    return "other";
}

const char* comboStyleName(ComboStyle s) {
    switch (s) {
        case ComboStyle::Simple: return "simple";
        case ComboStyle::DropDown: return "dropdown";
        case ComboStyle::DropDownList: break;
    }
    return "list";
}

void addEdit(json& j, const SceneNode& n) {
    j["pw"] = n.password, j["num"] = n.number, j["ro"] = n.readOnly, j["ml"] = n.multiline;
    j["lim"] = n.limit, j["ss"] = n.selStart, j["se"] = n.selEnd;
}

void addItems(json& j, const SceneNode& n) {
    j["n"] = n.count, j["sel"] = n.selection, j["top"] = n.top, j["rows"] = n.rows;
}

void addCombo(json& j, const SceneNode& n) {
    j["cs"] = comboStyleName(n.comboStyle), j["n"] = n.count, j["sel"] = n.selection, j["dd"] = n.dropped;
    // A closed list leaves these out, so a change to them alone does not make the node count as
    // changed.
    if (n.dropped || n.comboStyle == ComboStyle::Simple) j["top"] = n.top, j["hot"] = n.hot, j["rows"] = n.rows;
}

void addDialog(json& j, const SceneNode& n) {
    j["modal"] = n.modal, j["x"] = n.closeBox, j["own"] = n.owner, j["hints"] = n.hints;
    if (!n.icon.empty()) j["icon"] = n.icon;
}

void addKind(json& j, const SceneNode& n) {
    switch (n.kind) {
        case NodeKind::Button: j["def"] = n.isDefault; break;
        case NodeKind::Check:
        case NodeKind::Radio: j["ck"] = n.check; break;
        case NodeKind::Edit: addEdit(j, n); break;
        case NodeKind::ComboBox: addCombo(j, n); break;
        case NodeKind::ListBox: addItems(j, n); break;
        case NodeKind::ListView:
            addItems(j, n);
            j["cols"] = n.columns, j["cw"] = n.widths;
            break;
        case NodeKind::Tabs: j["tabs"] = n.tabs, j["cur"] = n.current; break;
        case NodeKind::Dialog: addDialog(j, n); break;
        case NodeKind::HelpView: j["n"] = n.count, j["top"] = n.top, j["rows"] = n.rows; break;
        case NodeKind::FindLine: j["st"] = n.status; break;
        // Pages, group boxes, labels and other nodes have no fields beyond the shared ones.
        default: break;
    }
}

json headerOf(const Scene& s) {
    return {{"order", s.order}, {"focus", s.focus}, {"active", s.active}, {"hints", s.hints}};
}

}  // namespace

json nodeJson(const SceneNode& n) {
    // The four unit numbers become an array, while the outer list becomes an object because each
    // of its elements is a pair led by a string.
    json j = {{"id", n.id},
              {"p", n.parent},
              {"k", kindName(n.kind)},
              {"t", n.text},
              {"u", {n.units.x, n.units.y, n.units.w, n.units.h}},
              {"e", n.enabled},
              {"f", n.focused}};
    // Control ids are what a page's own tests and scripts find controls by.
    if (n.control > 0) j["ctl"] = n.control;
    addKind(j, n);
    return j;
}

namespace {

// Each node's JSON now, into `sent`; those new or unlike `before` (all of
// them when `full`) into the array returned.
json changedNodes(const Scene& now, const std::unordered_map<uint64_t, std::string>& before, bool full,
                  std::unordered_map<uint64_t, std::string>& sent) {
    // An explicit array, so that no changes serialize as [] and not as null.
    json nodes = json::array();
    sent.reserve(now.nodes.size());
    for (const SceneNode& n : now.nodes) {
        json j = nodeJson(n);
        // Object keys are kept sorted, so equal nodes give equal text. Text that is not valid
        // UTF-8 throws here, before next() has altered what it remembers.
        std::string text = j.dump();
        auto was = before.find(n.id);
        if (full || was == before.end() || was->second != text) nodes.push_back(std::move(j));
        // Unchanged nodes are recorded too: this map is the next call's baseline, and a node left
        // out would look removed. With 1 and 2 sent before, and now 1 unchanged and 3 new, nodes
        // holds 3 and removed holds 2.
        sent.emplace(n.id, std::move(text));
    }
    return nodes;
}

// The ids in `before` that `now` lacks, in order.
std::vector<uint64_t> removedIds(const std::unordered_map<uint64_t, std::string>& before,
                                 const std::unordered_map<uint64_t, std::string>& now) {
    std::vector<uint64_t> removed;
    for (const auto& entry : before)
        if (!now.count(entry.first)) removed.push_back(entry.first);
    // The map's iteration order is unspecified; sorting makes the message repeatable.
    std::sort(removed.begin(), removed.end());
    return removed;
}

}  // namespace

std::optional<std::string> SceneChanges::next(const Scene& now, bool full) {
    std::unordered_map<uint64_t, std::string> sent;
    json nodes = changedNodes(now, sent_, full, sent);
    const std::vector<uint64_t> removed = full ? std::vector<uint64_t>{} : removedIds(sent_, sent);
    json header = headerOf(now);
    // Must be worked out before header_ is overwritten and nodes is moved from. On the first call
    // header_ is null, which equals no object, so even an empty scene yields a message.
    const bool same = !full && nodes.empty() && removed.empty() && header == header_;
    sent_ = std::move(sent);
    header_ = header;
    if (same) return std::nullopt;
    json msg = {{"t", "scene"}, {"full", full}, {"nodes", std::move(nodes)}, {"removed", removed}};
    // Puts the header's keys at the top level of the message, beside the nodes; none of them
    // clashes with the four already there.
    msg.update(header);
    return msg.dump();
}

}  // namespace platform::web
