#include "settings/settings_saved.h"

#include "settings/field_merge.h"
#include "settings/kelvad_data.h"
#include "settings/page_fields.h"
#include "settings/settings_pages.h"

// Read again when others committed, or when the save met a change of
// theirs the journal does not name (a writer that bypassed it).
void settingsSaved(bool others) {
    const bool seen = takeTheirsSeen();
    if (others || seen)
        for (std::span<const PageField> table : {kHttpFields, kCgiFields, kProcessesFields, kLoggingFields})
            for (const PageField& row : table)
                if (row.id != kNoControl) rereadSetting(row);
    noteSettingsSaved();
    refillPages();
}
