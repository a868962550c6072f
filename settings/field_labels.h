// The words the settings pages' templates show beside their controls, for
// whatever tells the user about a field away from its page (the review of
// pending changes). Keyed by the page's template and the control's id: ids
// repeat from page to page.
#pragma once

#include <span>
#include <string>

// A control's label as its template shows it, without the trailing colon,
// and the group box it sits in when the label alone repeats on its page
// ("Enabled" of the General Log and of the Hit Log).
struct FieldLabel {
    int page;           // the page's template id (IDD_HTTP_PAGE ...)
    int id;             // the control
    const char* text;   // "Port # To Serve From"
    const char* group;  // "Hit Log", or null
};

extern const std::span<const FieldLabel> kFieldLabels;

// The label of control `id` of the page made from template `page`; null when
// the table has none.
const FieldLabel* fieldLabel(int page, int id);

// How a field is named away from its page: its label, with its group box
// when the label repeats there ("Enabled (General Log)"); `otherwise` when
// the table has no label for it.
std::string fieldWords(int page, int id, const char* otherwise);
