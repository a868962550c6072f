#include "platform/web/page_events.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/win32.h"
#include <nlohmann/json.hpp>

namespace platform::web {

using nlohmann::json;
using platform::ui::Input;
using platform::ui::NodeKind;
using platform::ui::Scene;
using platform::ui::SceneNode;

namespace {

// Reads the fields of one event, each checked for its type and range; a
// field that fails, or one not named, spoils the whole event.
class Fields {
public:
    Fields(const json& j, std::initializer_list<const char*> known) : j_(j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& name = it.key();
            ok_ = ok_ && std::any_of(known.begin(), known.end(), [&name](const char* k) { return name == k; });
        }
    }
    bool ok() const { return ok_; }

    bool flag(const char* name) {
        auto it = j_.find(name);
        if (it == j_.end()) return false;
        ok_ = ok_ && it->is_boolean();
        return it->is_boolean() && it->get<bool>();
    }
    std::optional<long long> integer(const char* name, long long lo, long long hi) {
        auto it = j_.find(name);
        if (it == j_.end()) return std::nullopt;
        if (it->is_number_unsigned() && it->get<unsigned long long>() <= static_cast<unsigned long long>(hi))
            return it->get<long long>();
        if (it->is_number_integer() && !it->is_number_unsigned() && it->get<long long>() >= lo &&
            it->get<long long>() <= hi)
            return it->get<long long>();
        ok_ = false;
        return std::nullopt;
    }
    std::optional<double> fraction(const char* name) {
        auto it = j_.find(name);
        if (it == j_.end()) return std::nullopt;
        if (it->is_number() && it->get<double>() >= 0.0 && it->get<double>() <= 1.0) return it->get<double>();
        ok_ = false;
        return std::nullopt;
    }
    std::string text(const char* name) {
        auto it = j_.find(name);
        if (it != j_.end() && it->is_string()) return it->get<std::string>();
        ok_ = false;
        return {};
    }

private:
    const json& j_;
    bool ok_ = true;
};

constexpr long long kMaxIndex = 0x7FFFFFFF;

bool validCodePoint(long long c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

std::vector<Input> keyInput(const json& j) {
    Fields f(j, {"t", "vk", "ch", "shift", "ctrl", "alt"});
    const long long vk = f.integer("vk", 0, 255).value_or(0);
    const long long ch = f.integer("ch", 0, 0x10FFFF).value_or(0);
    Input in = Input::key(static_cast<int>(vk), f.flag("shift"), f.flag("ctrl"));
    in.alt = f.flag("alt");
    in.ch = static_cast<char32_t>(ch);
    if (!f.ok() || (vk == 0 && ch == 0) || !validCodePoint(ch)) return {};
    return {in};
}

std::optional<Input::Mouse> mouseKind(const std::string& m) {
    static constexpr std::pair<const char*, Input::Mouse> kKinds[] = {
        {"press", Input::Mouse::Press},         {"release", Input::Mouse::Release},
        {"double", Input::Mouse::DoubleClick},  {"wheelup", Input::Mouse::WheelUp},
        {"wheeldown", Input::Mouse::WheelDown}, {"move", Input::Mouse::Move}};
    for (auto [name, kind] : kKinds)
        if (m == name) return kind;
    return std::nullopt;
}

// The cell `fx`, `fy` of the way across a rectangle; its centre when absent.
platform::ui::Point cellAt(const platform::ui::Rect& r, std::optional<double> fx, std::optional<double> fy) {
    auto at = [](int start, int size, double f) {
        return start + std::clamp(static_cast<int>(std::floor(f * size)), 0, std::max(0, size - 1));
    };
    return {at(r.x, r.w, fx.value_or(0.5)), at(r.y, r.h, fy.value_or(0.5))};
}

// The cell of the item `index` among the rows in view of `n`.
std::optional<platform::ui::Point> rowCell(const SceneNode& n, long long index) {
    const long long at = index - n.top;
    if (at < 0 || at >= static_cast<long long>(n.rows.size())) return std::nullopt;
    return platform::ui::Point{n.rowsArea.x, n.rowsArea.y + static_cast<int>(at)};
}

std::optional<platform::ui::Point> tabCell(const SceneNode& n, long long tab) {
    if (tab < 0 || tab >= static_cast<long long>(n.tabX.size())) return std::nullopt;
    return platform::ui::Point{n.tabX[static_cast<size_t>(tab)] + 1, n.cells.y};
}

// The cell `bar` of the way down the scroll bar of `n`'s rows: the last
// column of its rows in view.
std::optional<platform::ui::Point> barCell(const SceneNode& n, double bar) {
    const platform::ui::Rect& r = n.rowsArea;
    if (r.w <= 0 || r.h <= 0) return std::nullopt;
    return cellAt({r.x + r.w - 1, r.y, 1, r.h}, 0.5, bar);
}

std::optional<platform::ui::Point> mouseCell(Fields& f, const SceneNode& n) {
    const auto row = f.integer("row", 0, kMaxIndex), tab = f.integer("tab", 0, kMaxIndex),
               item = f.integer("item", 0, kMaxIndex);
    const auto fx = f.fraction("fx"), fy = f.fraction("fy"), bar = f.fraction("bar");
    if (!f.ok()) return std::nullopt;
    if (bar) return barCell(n, *bar);
    if (row && (n.kind == NodeKind::ListBox || n.kind == NodeKind::ListView || n.kind == NodeKind::ComboBox))
        return rowCell(n, *row);
    if (tab && n.kind == NodeKind::Tabs) return tabCell(n, *tab);
    if (item && n.kind == NodeKind::ComboBox && n.dropped) return rowCell(n, *item);
    if (row || tab || item) return std::nullopt;
    return cellAt(n.cells, fx, fy);
}

std::vector<Input> mouseInput(const json& j, const Scene& scene) {
    Fields f(j, {"t", "id", "m", "row", "tab", "item", "fx", "fy", "bar"});
    const auto id = f.integer("id", 1, 0x1FFFFFFFFFFFFF);
    const auto kind = mouseKind(f.text("m"));
    const SceneNode* n = id ? platform::ui::findNode(scene, static_cast<uint64_t>(*id)) : nullptr;
    if (!f.ok() || !kind || !n) return {};
    const auto cell = mouseCell(f, *n);
    if (!cell) return {};
    return {Input::click(cell->x, cell->y, *kind)};
}

// The close box of the active window as the terminal's mouse reaches it,
// or Esc for a window without one.
std::vector<Input> closeInput(const json& j, const Scene& scene) {
    Fields f(j, {"t"});
    if (!f.ok()) return {};
    const SceneNode* active = platform::ui::findNode(scene, scene.active);
    if (!active || !active->closeBox) return {Input::key(VK_ESCAPE)};
    const int x = active->cells.x + active->cells.w - 3, y = active->cells.y;
    return {Input::click(x, y, Input::Mouse::Press), Input::click(x, y, Input::Mouse::Release)};
}

}  // namespace

std::vector<Input> pageInputs(std::string_view text, const Scene& scene) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {};
    auto t = j.find("t");
    if (t == j.end() || !t->is_string()) return {};
    if (*t == "key") return keyInput(j);
    if (*t == "mouse") return mouseInput(j, scene);
    if (*t == "close") return closeInput(j, scene);
    return {};
}

}  // namespace platform::web
