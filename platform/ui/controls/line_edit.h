// A one-line text field: the text, the caret and the scrolled view behind
// an edit control and behind the field of a combo box. It knows nothing of
// windows; its owner turns the results into notifications.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/canvas.h"

namespace platform::ui {

// What an edit of the text came to.
enum class EditResult {
    Unchanged,  // nothing to do (a Backspace at the start, a key not handled)
    Changed,    // the text changed
    Refused,    // a character the field does not take (ES_NUMBER, read-only)
    Full,       // the byte limit or, without auto-scrolling, the field's width
};

struct LineEditOptions {
    bool autoScroll = false;  // ES_AUTOHSCROLL: else the text may not grow past the width
    bool number = false;      // ES_NUMBER: digits only
    bool password = false;    // ES_PASSWORD: one '*' per character
    bool readOnly = false;
    bool upper = false, lower = false;
};

class LineEdit {
public:
    // The text lives in `text` (the window's own), so that the window
    // manager's view of it is always right.
    explicit LineEdit(std::string* text) : text_(text) {}
    void rebind(std::string* text) { text_ = text; }

    LineEditOptions options;
    int width = 1;  // columns the field shows; the owner keeps it current

    const std::string& text() const { return *text_; }
    size_t caret() const { return caret_; }
    size_t limit() const { return limit_; }  // bytes; 0: none

    // Replaces the text, caret and view at the start. A text longer than
    // the limit keeps the longest prefix that fits, ending on a character
    // boundary: the field holds no more than it would let the user type.
    // The width does not cut it (a set text may be wider than the field).
    void setText(std::string_view t);
    // Sets the byte limit (0: none) and cuts a longer text to it at once,
    // as setText does; true when the text was cut.
    bool setLimit(size_t bytes);
    // Puts the caret at byte `pos` (clamped, moved back to a character
    // boundary) and scrolls it into view.
    void setCaret(size_t pos);

    // A typed character, inserted at the caret.
    EditResult type(char32_t ch);
    EditResult backspace();
    EditResult deleteForward();
    // Left, Right, Home, End; false for any other key.
    bool moveKey(int vk);

    // The byte under column `x` of the field as it is drawn.
    size_t positionAt(int x, bool focused) const;
    // Draws the field into the row `r` (its height is ignored) and, when
    // focused, sets the canvas's caret.
    void paint(Canvas& c, const Rect& r, Look look, bool focused) const;

private:
    int cols(std::string_view s) const;  // as drawn: '*'s count one each
    void scrollToCaret();
    size_t viewStart(bool focused) const { return focused ? scroll_ : 0; }

    std::string* text_;
    size_t limit_ = 0;
    size_t caret_ = 0;   // byte offset, on a character boundary
    size_t scroll_ = 0;  // first byte shown while focused
};

}  // namespace platform::ui
