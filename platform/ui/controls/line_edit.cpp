#include "platform/ui/controls/line_edit.h"

#include <cwctype>

#include "platform/ui/text.h"
#include "platform/win32.h"

namespace platform::ui {

int LineEdit::cols(std::string_view s) const {
    if (!options.password) return columns(s);
    int n = 0;
    for (size_t i = 0; i < s.size(); i = nextChar(s, i)) ++n;
    return n;
}

void LineEdit::setText(std::string_view t) {
    *text_ = std::string(limit_ ? cutBytes(t, limit_) : t);
    caret_ = scroll_ = 0;
}

bool LineEdit::setLimit(size_t bytes) {
    limit_ = bytes;
    if (!limit_ || text_->size() <= limit_) return false;
    text_->resize(cutBytes(*text_, limit_).size());
    setCaret(caret_);  // a caret past the new end comes back to it
    return true;
}

void LineEdit::setCaret(size_t pos) {
    const std::string& t = *text_;
    if (pos > t.size()) pos = t.size();
    // Back to the start of the character `pos` falls in.
    size_t at = 0;
    while (at < t.size()) {
        size_t next = nextChar(t, at);
        if (next > pos) break;
        at = next;
    }
    caret_ = at;
    scrollToCaret();
}

void LineEdit::scrollToCaret() {
    const std::string& t = *text_;
    const int w = width > 0 ? width : 1;
    // A field that is not allowed to grow past its width never scrolls,
    // unless a longer text was set on it from outside.
    if (!options.autoScroll && cols(t) <= w) {
        scroll_ = 0;
        return;
    }
    if (scroll_ > t.size()) scroll_ = t.size();
    if (caret_ < scroll_) scroll_ = caret_;
    // The caret needs a cell of its own: it stands at most at the last column.
    while (scroll_ < caret_ && cols(std::string_view(t).substr(scroll_, caret_ - scroll_)) > w - 1)
        scroll_ = nextChar(t, scroll_);
    // Show as much as fits: no blank tail while text hides to the left.
    while (scroll_ > 0) {
        size_t back = previousChar(t, scroll_);
        if (cols(std::string_view(t).substr(back)) > w - 1) break;
        scroll_ = back;
    }
}

EditResult LineEdit::type(char32_t ch) {
    if (options.readOnly) return EditResult::Refused;
    if (options.number && (ch < U'0' || ch > U'9')) return EditResult::Refused;
    if (options.upper) ch = static_cast<char32_t>(std::towupper(static_cast<wint_t>(ch)));
    if (options.lower) ch = static_cast<char32_t>(std::towlower(static_cast<wint_t>(ch)));
    std::string bytes;
    appendUtf8(bytes, ch);
    std::string& t = *text_;
    if (limit_ && t.size() + bytes.size() > limit_) return EditResult::Full;
    if (!options.autoScroll && cols(t) + cols(bytes) > width) return EditResult::Full;
    t.insert(caret_, bytes);
    caret_ += bytes.size();
    scrollToCaret();
    return EditResult::Changed;
}

EditResult LineEdit::backspace() {
    if (options.readOnly) return EditResult::Refused;
    if (caret_ == 0) return EditResult::Unchanged;
    size_t from = previousChar(*text_, caret_);
    text_->erase(from, caret_ - from);
    caret_ = from;
    scrollToCaret();
    return EditResult::Changed;
}

EditResult LineEdit::deleteForward() {
    if (options.readOnly) return EditResult::Refused;
    if (caret_ >= text_->size()) return EditResult::Unchanged;
    text_->erase(caret_, nextChar(*text_, caret_) - caret_);
    scrollToCaret();
    return EditResult::Changed;
}

bool LineEdit::moveKey(int vk) {
    switch (vk) {
        case VK_LEFT: caret_ = previousChar(*text_, caret_); break;
        case VK_RIGHT: caret_ = nextChar(*text_, caret_); break;
        case VK_HOME: caret_ = 0; break;
        case VK_END: caret_ = text_->size(); break;
        default: return false;
    }
    scrollToCaret();
    return true;
}

size_t LineEdit::positionAt(int x, bool focused) const {
    const std::string& t = *text_;
    size_t at = viewStart(focused);
    int used = 0;
    // A click on the right half of a wide character goes after it.
    while (at < t.size()) {
        size_t next = nextChar(t, at);
        int cw = cols(std::string_view(t).substr(at, next - at));
        if (used + (cw + 1) / 2 > x) break;
        used += cw;
        at = next;
    }
    return at;
}

void LineEdit::paint(Canvas& c, const Rect& r, Look look, bool focused) const {
    const Rect row{r.x, r.y, r.w, 1};
    c.fill(row, U' ', look);
    const std::string& t = *text_;
    const size_t start = viewStart(focused);
    std::string_view shown = std::string_view(t).substr(start < t.size() ? start : t.size());
    const std::string stars = options.password ? std::string(static_cast<size_t>(cols(shown)), '*') : "";
    const std::string_view drawn = options.password ? std::string_view(stars) : shown;
    // Focused, the view follows the caret; unfocused, a text longer than the
    // field says so at its end.
    if (focused) c.text(row.x, row.y, drawn, look, row.w);
    else c.textCut(row.x, row.y, drawn, look, row.w);
    if (focused) {
        size_t caret = caret_ < start ? start : caret_;
        c.setCaret(row.x + cols(std::string_view(t).substr(start, caret - start)), row.y);
    }
}

}  // namespace platform::ui
