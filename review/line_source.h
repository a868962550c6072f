// Lines shown in a list box as its items, in place: a review of a million
// changes is not copied into the list a string at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

class LineSource {
public:
    explicit LineSource(std::vector<std::string> lines);
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // For LB_SETSOURCE; lives as long as this.
    LPITEMSOURCE source() { return &source_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    ITEMSOURCE source_;
};

// Shows `lines` in list box `id` of `dialog`, the first of them selected.
void showLines(HWND dialog, int id, LineSource& lines);
