#include "settings/field_merge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pages/merge_round.h"
#include "pages/page_protocol.h"
#include "pages/registry_error.h"
#include "settings/field_labels.h"
#include "settings/kelvad_data.h"

namespace {

enum class Outcome { keep, write, conflict };

bool theirsSeen = false;

std::string fullPath(const char* key) { return std::string(KELVAD_ROOT) + key; }

// A flag compares by the state its box takes: the loader keeps its first
// character.
std::string asShown(const PageField& row, std::string text) {
    if (row.kind != FieldKind::flag) return text;
    return std::atol(text.substr(0, 1).c_str()) != 0 ? "1" : "0";
}

// The hive's version of `row` now, up to its first NUL; none when it is
// missing. A hive that cannot be read fails the round's commit anyway: the
// base stands in for it, so that nothing is asked about.
std::optional<std::string> theirsOf(const PageField& row) {
    HKEY key = nullptr;
    LONG e = RegOpenKeyExA(HKEY_LOCAL_MACHINE, fullPath(row.key).c_str(), 0, KEY_READ, &key);
    if (e != ERROR_SUCCESS) return e == ERROR_FILE_NOT_FOUND ? std::nullopt : std::optional(settingBase(row.field));
    DWORD size = 0;
    std::string bytes;
    e = RegQueryValueExA(key, row.name, nullptr, nullptr, nullptr, &size);
    if (e == ERROR_SUCCESS) {
        bytes.assign(size, '\0');
        e = RegQueryValueExA(key, row.name, nullptr, nullptr, reinterpret_cast<LPBYTE>(bytes.data()), &size);
    }
    RegCloseKey(key);
    if (e == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (e != ERROR_SUCCESS) return settingBase(row.field);
    return asShown(row, bytes.c_str());
}

// The row of `page` with a control that saves the same field as `row`: a
// row without one follows it.
const PageField& twinOf(std::span<const PageField> page, const PageField& row) {
    for (const PageField& r : page)
        if (r.field == row.field && r.id != kNoControl) return r;
    return row;
}

Outcome outcomeOf(const PageField& row) {
    const std::string mine = asShown(row, row.field);
    const std::string& base = settingBase(row.field);
    // Never read: what it holds was never the user's to compare with.
    if (unreadSetting(row.field)) return mine == base ? Outcome::keep : Outcome::write;
    // Read even when the user left it: a change of theirs that no journal
    // names is found so, and the pages show it after the commit. Missing
    // compares as an empty text, as the loader leaves the field.
    const std::string theirs = theirsOf(row).value_or(asShown(row, ""));
    if (theirs != base) theirsSeen = true;
    if (mine == base || theirs == mine) return Outcome::keep;
    return theirs == base ? Outcome::write : Outcome::conflict;
}

std::string shownInBox(const PageField& row, const std::string& text) {
    if (row.kind == FieldKind::flag) return text == "1" ? "on" : "off";
    return text.empty() ? "(empty)" : text;
}

std::string labelOf(int templateId, const PageField& row) { return fieldWords(templateId, row.id, row.name); }

// Opens the key of `rows` for writing, made when missing: true in `made`.
HKEY openForWriting(const char* path, bool& made) {
    HKEY key = nullptr;
    const std::string full = fullPath(path);
    made = false;
    LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (opened == ERROR_FILE_NOT_FOUND) {
        made = true;
        opened = RegCreateKeyExA(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr);
    }
    return opened == ERROR_SUCCESS ? key : nullptr;
}

// Writes the rows of `key` that save a field of `fields`; all of them when
// the key had to be made, so that it loads whole.
void writeRows(std::span<const PageField> key, const std::vector<const char*>& fields) {
    if (key.empty() || fields.empty()) return;
    bool made = false;
    HKEY handle = openForWriting(key.front().key, made);
    if (!handle) return;
    for (const PageField& row : key)
        if (made || std::find(fields.begin(), fields.end(), row.field) != fields.end())
            saveSetting(handle, row.name, row.field);
    RegCloseKey(handle);
}

void noteRowConflict(int templateId, std::span<const PageField> key, const PageField& row) {
    const std::optional<std::string> theirs = theirsOf(row);
    MergeConflict c;
    c.what = labelOf(templateId, row);
    c.mine = shownInBox(row, asShown(row, row.field));
    c.theirs = theirs ? shownInBox(row, *theirs) : "(deleted)";
    c.key = fullPath(row.key);
    c.value = row.name;
    c.keepMine = [key, field = row.field] { writeRows(key, {field}); };
    noteConflict(std::move(c));
}

}  // namespace

void mergeKey(int templateId, std::span<const PageField> page, std::span<const PageField> key) {
    std::vector<const char*> written;
    for (const PageField& row : key) {
        const PageField& twin = twinOf(page, row);
        const Outcome outcome = outcomeOf(twin);
        if (outcome == Outcome::write || (outcome == Outcome::conflict && inQueryRound())) {
            written.push_back(row.field);
        } else if (outcome == Outcome::conflict && &twin == &row) {
            noteRowConflict(templateId, key, row);
        }
    }
    writeRows(key, written);
}

bool takeTheirsSeen() { return std::exchange(theirsSeen, false); }
