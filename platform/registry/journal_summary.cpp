// The one line that sums up a round for a listing. A list saved by the
// editor adds and removes whole entries, so keys added or deleted are
// counted per parent, everything below them taken in with them; a value
// change is shown with what it held before and after, briefly.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/text/no_case.h"

namespace platform::registry {

namespace {

constexpr size_t kMostParts = 6;
constexpr size_t kMostDataBytes = 24;
constexpr std::string_view kMask = "********";
constexpr std::string_view kArrow = " \u2192 ";
constexpr std::string_view kEllipsis = "\u2026";

// A key path folded to one letter case, for the lookups by path.
std::string folded(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

bool isStrictlyBelow(std::string_view path, std::string_view base) {
    if (base.empty()) return !path.empty();
    return path.size() > base.size() && path[base.size()] == '\\' &&
        text::equalsNoCase(path.substr(0, base.size()), base);
}

std::string shownPath(std::string_view path, std::string_view base) {
    if (isStrictlyBelow(path, base)) return std::string(path.substr(base.empty() ? 0 : base.size() + 1));
    return path.empty() ? std::string("HKEY_LOCAL_MACHINE") : std::string(path);
}

std::string_view parentOf(std::string_view path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string valuePath(const Change& c, std::string_view base) {
    const std::string name = c.name.empty() ? std::string("(default)") : c.name;
    return shownPath(c.key.empty() ? name : c.key + "\\" + name, base);
}

// At most kMostDataBytes of `text`, never cut inside a UTF-8 sequence.
std::string clipped(std::string_view text) {
    if (text.size() <= kMostDataBytes) return std::string(text);
    size_t end = kMostDataBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + std::string(kEllipsis);
}

// Text that could be taken for more than one word of the line is quoted.
std::string wordOf(std::string_view text) {
    const std::string clip = clipped(text);
    if (!clip.empty() && clip.find_first_of(" ;\"") == std::string::npos) return clip;
    return '"' + clip + '"';
}

std::string multiText(std::string_view data) {
    while (!data.empty() && data.back() == '\0') data.remove_suffix(1);
    std::string joined;
    for (char c : data) joined += c == '\0' ? std::string(", ") : std::string(1, c);
    return '[' + clipped(joined) + ']';
}

std::string dwordText(std::string_view data) {
    uint32_t n = 0;
    for (size_t i = 4; i-- > 0;) n = n << 8 | static_cast<unsigned char>(data[i]);
    return std::to_string(n);
}

std::string dataText(DWORD type, std::string_view data) {
    const std::string bytes = std::to_string(data.size()) + (data.size() == 1 ? " byte" : " bytes");
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: return wordOf(data.substr(0, data.find('\0')));
        case REG_MULTI_SZ: return multiText(data);
        case REG_DWORD:
            if (data.size() == 4) return dwordText(data);
            break;
        case REG_BINARY: return "hex(" + bytes + ")";
    }
    return "type " + std::to_string(type) + " (" + bytes + ")";
}

bool isSecret(const Change& c) { return text::equalsNoCase(c.name, "Password"); }

std::string shownData(const Change& c, DWORD type, std::string_view data, bool secrets) {
    return isSecret(c) && !secrets ? std::string(kMask) : dataText(type, data);
}

// The part of a change that is not a key added or deleted.
std::string partOf(const Change& c, std::string_view base, bool secrets) {
    switch (c.kind) {
        case ChangeKind::valueAdded:
            return valuePath(c, base) + " (new) " + shownData(c, c.newType, c.newData, secrets);
        case ChangeKind::valueChanged:
            return valuePath(c, base) + " " + shownData(c, c.oldType, c.oldData, secrets) + std::string(kArrow) +
                shownData(c, c.newType, c.newData, secrets);
        case ChangeKind::valueDeleted:
            return valuePath(c, base) + " " + shownData(c, c.oldType, c.oldData, secrets) + " (deleted)";
        case ChangeKind::keyRenamed: return shownPath(c.key, base) + " renamed to " + c.name;
        default: return {};
    }
}

struct Part {
    std::string text;    // a value's or rename's; empty for a parent's count
    std::string parent;  // the parent whose keys are counted
    size_t added = 0, removed = 0;
    size_t changes = 0;  // the changes it stands for, those taken in with a key among them
};

std::string tallyText(const Part& p, std::string_view base) {
    std::string out = shownPath(p.parent, base) + ":";
    if (p.added) out += " " + std::to_string(p.added) + " added";
    if (p.added && p.removed) out += ",";
    if (p.removed) out += " " + std::to_string(p.removed) + " removed";
    return out;
}

bool isKeyAddedOrDeleted(const Change& c) { return c.kind == ChangeKind::keyAdded || c.kind == ChangeKind::keyDeleted; }

// A key the base lies in, or the base itself: made or removed with the
// whole tree, it is no entry of it. What lies below the base is counted
// instead, as the first import of a tree makes its lists.
bool holdsBase(std::string_view path, std::string_view base) {
    return !base.empty() && (text::equalsNoCase(path, base) || isStrictlyBelow(base, path));
}

// The parts in the order they first come, keys counted under their parents.
class Parts {
public:
    Parts(const std::vector<Change>& changes, std::string_view base, bool secrets) : base_(base) {
        for (const Change& c : changes) {
            if (isKeyAddedOrDeleted(c) && !holdsBase(c.key, base_)) topKeys_.emplace(folded(c.key), SIZE_MAX);
        }
        for (const Change& c : changes) add(c, secrets);
    }
    std::vector<Part>& parts() { return parts_; }

private:
    // The highest key added or deleted at or above `path`, or end().
    std::unordered_map<std::string, size_t>::iterator topAbove(std::string_view path) {
        const std::string f = folded(path);
        for (size_t end = f.find('\\');; end = f.find('\\', end + 1)) {
            auto it = topKeys_.find(f.substr(0, end));
            if (it != topKeys_.end() || end == std::string::npos) return it;
        }
    }

    void add(const Change& c, bool secrets) {
        if (isKeyAddedOrDeleted(c) && holdsBase(c.key, base_)) return;
        const auto top = topAbove(c.key);
        if (top == topKeys_.end()) {
            parts_.push_back({partOf(c, base_, secrets), {}, 0, 0, 1});
        } else if (top->second != SIZE_MAX) {
            ++parts_[top->second].changes;  // below a key counted already
        } else {
            top->second = tallyFor(parentOf(c.key));
            Part& p = parts_[top->second];
            ++(c.kind == ChangeKind::keyAdded ? p.added : p.removed);
            ++p.changes;
        }
    }

    size_t tallyFor(std::string_view parent) {
        auto [it, made] = tallies_.emplace(folded(parent), parts_.size());
        if (made) parts_.push_back({{}, std::string(parent), 0, 0, 0});
        return it->second;
    }

    std::string_view base_;
    std::unordered_map<std::string, size_t> topKeys_;  // folded path: its parent's part, once seen
    std::unordered_map<std::string, size_t> tallies_;  // folded parent: its part
    std::vector<Part> parts_;
};

}  // namespace

std::string summarize(const std::vector<Change>& all, int64_t total, std::string_view base, bool secrets) {
    std::vector<Change> changes = all;
    foldMovedValues(changes);
    total -= static_cast<int64_t>(all.size() - changes.size());
    Parts gathered(changes, base, secrets);
    const std::vector<Part>& parts = gathered.parts();
    const auto read = static_cast<int64_t>(changes.size());
    auto more = static_cast<size_t>(total > read ? total - read : 0);
    std::string line;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i >= kMostParts) {
            more += parts[i].changes;
            continue;
        }
        if (i) line += "; ";
        line += parts[i].text.empty() ? tallyText(parts[i], base) : parts[i].text;
    }
    if (more == 0) return line;
    if (line.empty()) return std::to_string(more) + (more == 1 ? " change" : " changes");
    return line + "; " + std::string(kEllipsis) + " and " + std::to_string(more) + " more";
}

}  // namespace platform::registry
