#include "review/line_source.h"

namespace {

const std::vector<std::string>& linesOf(void* context) { return static_cast<LineSource*>(context)->lines(); }

int countOf(void* context) { return static_cast<int>(linesOf(context).size()); }

const char* textOf(void* context, int index, size_t* length) {
    const std::string& line = linesOf(context)[static_cast<size_t>(index)];
    *length = line.size();
    return line.data();
}

}  // namespace

LineSource::LineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {
    source_ = ITEMSOURCE{this, countOf, textOf, nullptr, nullptr};
}

void showLines(HWND dialog, int id, LineSource& lines) {
    SendDlgItemMessageA(dialog, id, LB_SETSOURCE, 0, reinterpret_cast<LPARAM>(lines.source()));
    SendDlgItemMessageA(dialog, id, LB_SETCURSEL, 0, 0);
}
