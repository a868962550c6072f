/*
 * Words a change under the settings keys. settingField() finds the page row for a key and value
 * name, and settingLine() chooses between a label line, a line by raw name, a key line and none.
 * Rows without a control share a field with another row, and valueKey() lets settingLine() see
 * whether that other row's value changed too.
 */
#include "review/setting_words.h"

#include <span>

#include "resources/kelvad_ids.h"
#include "review/review_pages.h"
#include "review/shown_data.h"
#include "review/text_case.h"
#include "settings/field_labels.h"
#include "settings/settings_pages.h"

namespace {

// The span is reached through its address, so its rows are read at lookup and not when kPages is
// built.
struct SettingsPage {
    int page;
    int templateId;
    const std::span<const PageField>* fields;
};

// pageOf() indexes this table by page number, so its order must stay that of the first four
// ReviewPage values.
const SettingsPage kPages[] = {
    {kHttpPage, IDD_HTTP_PAGE, &kHttpFields},
    {kCgiPage, IDD_CGI_PAGE, &kCgiFields},
    {kProcessesPage, IDD_PROCESSES_PAGE, &kProcessesFields},
    {kLoggingPage, IDD_LOGGING_PAGE, &kLoggingFields},
};

// A row's key is written "\HTTPd" below the root, "" for the root itself.
std::string_view rowBelow(const PageField& row) {
    std::string_view key = row.key;
    if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    return key;
}

// Holds for kHttpPage to kLoggingPage only; there is no range check.
const SettingsPage& pageOf(int page) { return kPages[page]; }

// The row with a control that saves the same field as `row`.
const PageField* twinOf(const SettingField& f) {
    // Fields are compared by address: two rows are twins when they save the same member of the
    // record.
    for (const PageField& r : *pageOf(f.page).fields)
        if (r.field == f.row->field && r.id != kNoControl) return &r;
    return nullptr;
}

std::string label(const SettingField& f) { return fieldWords(pageOf(f.page).templateId, f.row->id, f.row->name); }

// An added value has no old data, so it reads "(none)", unlike a value that is there but blank,
// which reads "(empty)".
std::string oldShown(const PendingChange& c, bool flag) {
    return c.kind == REGCHANGE_VALUE_ADDED ? "(none)" : shownValue(c.name, c.oldType, c.oldData, flag);
}

std::string newShown(const PendingChange& c, bool flag) {
    return c.kind == REGCHANGE_VALUE_DELETED ? "(none)" : shownValue(c.name, c.newType, c.newData, flag);
}

std::string oldToNew(const PendingChange& c, bool flag) { return oldShown(c, flag) + " \u2192 " + newShown(c, flag); }

// The page that owns a key no row names: the Logging page the logs' keys,
// the HTTP page the rest.
int pageOfKey(std::string_view below) { return startsWithText(below, "Logs") ? kLoggingPage : kHttpPage; }

std::string keyShown(std::string_view below) { return below.empty() ? "the root key" : std::string(below); }

// No control's row describes the value, so it is not taken for a flag: "1" shows as 1, not as on.
ReviewLine unknownValueLine(const PendingChange& c, std::string_view below, int page) {
    return {page,
            std::string(pageTitle(page)) + ": \"" + c.name + "\" in " + keyShown(below) + " " + oldToNew(c, false)};
}

// For a rename, c.name holds the key's new name. A key added gets no line here, as the values
// written in it have their own.
std::optional<ReviewLine> keyLine(const PendingChange& c, std::string_view below) {
    const int page = pageOfKey(below);
    const std::string head = std::string(pageTitle(page)) + ": the key " + keyShown(below);
    if (c.kind == REGCHANGE_KEY_DELETED) return ReviewLine{page, head + " removed"};
    if (c.kind == REGCHANGE_KEY_RENAMED) return ReviewLine{page, head + " renamed " + c.name};
    return std::nullopt;
}

}  // namespace

// Key and name must both match, so the same name under another key is another setting. The first
// match in page order wins.
std::optional<SettingField> settingField(std::string_view below, std::string_view name) {
    for (const SettingsPage& p : kPages)
        for (const PageField& row : *p.fields)
            if (sameText(rowBelow(row), below) && sameText(row.name, name)) return SettingField{p.page, &row};
    return std::nullopt;
}

// The NUL marks where the key ends, since a backslash may occur on either side: key "a" with name
// "b\c" and key "a\b" with name "c" would otherwise both give "a\b\c".
std::string valueKey(std::string_view below, std::string_view name) {
    return folded(below) + '\\' + '\0' + folded(name);
}

std::optional<ReviewLine> settingLine(const PendingChange& c, std::string_view below,
                                      const std::unordered_set<std::string>& changed) {
    if (!valueChange(c)) return keyLine(c, below);
    std::optional<SettingField> f = settingField(below, c.name);
    if (!f) return unknownValueLine(c, below, pageOfKey(below));
    if (f->row->id != kNoControl)
        return ReviewLine{f->page, label(*f) + ": " + oldToNew(c, f->row->kind == FieldKind::flag)};
    // Saved from another field: that field's line says it.
    const PageField* twin = twinOf(*f);
    // With the twin's value in `changed`, its line already tells of the edit. Without it, this
    // value changed alone and is shown by its own name.
    if (twin && changed.count(valueKey(rowBelow(*twin), twin->name))) return std::nullopt;
    return unknownValueLine(c, below, f->page);
}
