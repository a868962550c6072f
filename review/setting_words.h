// How the review words a change of a settings key: by the label its page
// shows beside the field ("Port # To Serve From: 80 → 8080"), or, for a
// value no page shows, by its name and key ("HTTP: "Foo" in HTTPd 1 → 2").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "review/pending_change.h"
#include "settings/page_fields.h"

struct SettingField {
    int page;  // ReviewPage
    const PageField* row;
};

// The settings field stored as value `name` of the key `below` the root
// ("HTTPd"; "" the root itself), or none.
std::optional<SettingField> settingField(std::string_view below, std::string_view name);

// The key "below\name", folded: the values a review changes, to tell
// whether one was changed beside another.
std::string valueKey(std::string_view below, std::string_view name);

struct ReviewLine {
    int page;
    std::string text;
};

// The line for change `c` of the settings key `below` the root; none for a
// key made to hold its values, and for a value saved from another field
// whose change `changed` (valueKey) holds too.
std::optional<ReviewLine> settingLine(const PendingChange& c, std::string_view below,
                                      const std::unordered_set<std::string>& changed);
