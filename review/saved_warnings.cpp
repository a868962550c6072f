/*
 * Works out the warnings for the state an Apply would leave. SavedSettings lays the pending
 * setting changes over KELVADDATA, and the port and process checks read through it. The mappings
 * and MIME types come straight from their stores, whatever `changes` holds.
 */
#include "review/saved_warnings.h"

#include <string>
#include <unordered_map>

#include "lists/principals.h"
#include "mime/mime_store.h"
#include "paths/dir_store.h"
#include "review/change_place.h"
#include "review/setting_words.h"
#include "review/warnings.h"
#include "settings/kelvad_data.h"

namespace {

// The settings' fields as the changes would save them, by their field in
// KELVADDATA; the fields no change touches read from the record.
class SavedSettings {
public:
    // Changes are noted in order, so a later one to the same field replaces an earlier one.
    explicit SavedSettings(const std::vector<PendingChange>& changes) {
        for (const PendingChange& c : changes) note(c);
    }
    // The view points into saved_ or into the record itself, so it must not outlive this object.
    std::string_view operator()(const char* field) const {
        auto it = saved_.find(field);
        return it == saved_.end() ? std::string_view(field) : std::string_view(it->second);
    }

private:
    // Only values that a page's control edits count: changes outside the settings, changes of keys
    // and rows without a control are passed over.
    void note(const PendingChange& c) {
        ChangePlace p = placeOf(c.key);
        if (p.area != Area::settings || !valueChange(c)) return;
        std::optional<SettingField> f = settingField(p.below, c.name);
        if (!f || f->row->id == kNoControl) return;
        // A deleted value counts as empty text, so deleting the port brings the warning for an
        // empty port. Stored text may end in NULs, which would otherwise fail the digit check.
        std::string text = c.kind == REGCHANGE_VALUE_DELETED ? std::string() : c.newData;
        while (!text.empty() && text.back() == '\0') text.pop_back();
        saved_[f->row->field] = text;
    }

    // Keyed by the field's address, not its text, so two fields that both hold "5" stay apart.
    std::unordered_map<const char*, std::string> saved_;
};

void warnSettings(const SavedSettings& saved, PageLines& out) {
    if (auto w = portWarning(saved(KELVADDATA.port))) out[kHttpPage].push_back(*w);
    if (auto w = processesWarning(saved(KELVADDATA.initialProcesses), saved(KELVADDATA.maxProcesses)))
        out[kProcessesPage].push_back(*w);
}

void warnPaths(std::vector<std::string>& out) {
    std::vector<MappingFacts> facts;
    facts.reserve(DIRINFO.size());
    for (const auto& d : DIRINFO) facts.push_back({d->httpPath, d->localDirectory, d->authorizedUser});
    warnMappings(facts, knownPrincipal, out);
}

void warnMime(std::vector<std::string>& out) {
    std::vector<const char*> extensions;
    extensions.reserve(MIMEINFO.size());
    for (const auto& m : MIMEINFO) extensions.push_back(m->extension);
    warnExtensions(extensions, out);
}

}  // namespace

PageLines savedWarnings(const std::vector<PendingChange>& changes) {
    PageLines out;
    warnSettings(SavedSettings(changes), out);
    warnPaths(out[kPathsPage]);
    warnMime(out[kMimePage]);
    return out;
}
