// The decoder of terminal input. Map of this file:
//   1. Keys from the numbers of a sequence: xterm modifiers, "~" codes
//   2. The mouse: X10 and SGR reports
//   3. One step: the input at the start of the bytes, or a wish for more
//   4. The decoder: bytes held, inputs ready, double clicks

#include "platform/terminal/input_decoder.h"

#include "platform/text/utf8.h"
#include "platform/win32.h"

namespace platform::terminal {

namespace {

using platform::ui::Input;

constexpr char kEsc = '\033';
// A sequence longer than this is noise, not a key: it is dropped rather
// than held for ever.
constexpr size_t kLongestSequence = 64;

// ---------------------------------------------------------------------------
// 1. Keys
// ---------------------------------------------------------------------------

// The xterm modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8 (which
// is taken for Alt). Absent or 1: none.
Input withModifiers(Input in, int modifiers) {
    if (modifiers > 1) {
        int m = modifiers - 1;
        in.shift = in.shift || (m & 1);
        in.alt = in.alt || (m & (2 | 8));
        in.ctrl = in.ctrl || (m & 4);
    }
    return in;
}

// The key of a "CSI n ~" sequence (vt220, xterm, the linux console).
int tildeKey(int code) {
    switch (code) {
        case 1:
        case 7: return VK_HOME;
        case 2: return VK_INSERT;
        case 3: return VK_DELETE;
        case 4:
        case 8: return VK_END;
        case 5: return VK_PRIOR;
        case 6: return VK_NEXT;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return VK_F1 + (code - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return VK_F1 + 5 + (code - 17);
        case 23:
        case 24: return VK_F1 + 10 + (code - 23);
        default: return 0;
    }
}

// A key given by its character, as xterm's modified keys and the "CSI u"
// form send it (Ctrl+Tab is 9 with Ctrl). A letter with Ctrl is the key of
// that letter with Ctrl, as its control character is; any other character
// with Ctrl is dropped.
std::optional<Input> characterKey(int cp, int modifiers) {
    Input in;
    switch (cp) {
        case 9: in = Input::key(VK_TAB); break;
        case 13: in = Input::key(VK_RETURN); break;
        case 27: in = Input::key(VK_ESCAPE); break;
        case 8:
        case 127: in = Input::key(VK_BACK); break;
        default:
            if (cp < 0x20 || !text::isScalarValue(static_cast<char32_t>(cp))) return std::nullopt;
            in = Input::character(static_cast<char32_t>(cp));
            break;
    }
    in = withModifiers(in, modifiers);
    if (in.ch && in.ctrl) {
        const char32_t upper = in.ch >= U'a' && in.ch <= U'z' ? in.ch - 32 : in.ch;
        if (upper < U'A' || upper > U'Z') return std::nullopt;
        in.vk = static_cast<int>(upper);
        in.ch = 0;
    }
    return in;
}

// The numbers of a sequence, "1;5" or "<0;12;3"; a missing one is -1.
struct Params {
    char prefix = 0;  // a private marker: < = > ?
    std::vector<int> n;

    int at(size_t i, int missing) const { return i < n.size() && n[i] >= 0 ? n[i] : missing; }
};

Params parseParams(std::string_view s) {
    Params p;
    if (!s.empty() && s[0] >= '<' && s[0] <= '?') {
        p.prefix = s[0];
        s.remove_prefix(1);
    }
    p.n.push_back(-1);
    bool sub = false;  // after ':': a sub-parameter, not looked at
    for (char c : s) {
        if (c == ';') {
            p.n.push_back(-1);
            sub = false;
        } else if (c == ':') {
            sub = true;
        } else if (c >= '0' && c <= '9') {
            if (sub) continue;
            int& v = p.n.back();
            v = v < 0 ? 0 : v;
            if (v < 10000000) v = v * 10 + (c - '0');
        } else {
            p.prefix = '!';  // a marker in the middle: nothing known
        }
    }
    return p;
}

std::optional<Input> mouseReport(int b, int x, int y, bool release);

// The keys CSI and SS3 sequences share a final byte for: the arrows, Home
// and End, F1-F4. 0 for any other.
int cursorKey(char final) {
    switch (final) {
        case 'A': return VK_UP;
        case 'B': return VK_DOWN;
        case 'C': return VK_RIGHT;
        case 'D': return VK_LEFT;
        case 'H': return VK_HOME;
        case 'F': return VK_END;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return VK_F1 + (final - 'P');
        default: return 0;
    }
}

// "CSI params final", from the numbers and the final byte.
std::optional<Input> csiKey(const Params& p, char final) {
    if (p.prefix == '<' && (final == 'M' || final == 'm') && p.n.size() == 3)
        return mouseReport(p.at(0, -1), p.at(1, 0) - 1, p.at(2, 0) - 1, final == 'm');
    if (p.prefix) return std::nullopt;  // replies and private forms: nothing typed
    int mods = p.at(1, 1);
    if (int vk = cursorKey(final)) return withModifiers(Input::key(vk), mods);
    switch (final) {
        case 'Z': return withModifiers(Input::key(VK_TAB, true), mods);
        case 'M':  // rxvt's decimal report: "CSI b;x;y M", b as in X10
            if (p.n.size() != 3) return std::nullopt;
            return mouseReport(p.at(0, 0) - 32, p.at(1, 0) - 1, p.at(2, 0) - 1, false);
        case 'u': return characterKey(p.at(0, -1), mods);
        case '~': {
            if (p.at(0, -1) == 27) return characterKey(p.at(2, -1), mods);  // xterm's modified keys
            int vk = tildeKey(p.at(0, -1));
            if (!vk) return std::nullopt;
            return withModifiers(Input::key(vk), mods);
        }
        // rxvt: the "~" codes end in '^' with Ctrl, '$' with Shift, '@' with
        // both; Shift and an arrow is a small letter.
        case '^':
        case '$':
        case '@': {
            int vk = p.n.size() == 1 ? tildeKey(p.at(0, -1)) : 0;
            if (!vk) return std::nullopt;
            return Input::key(vk, final != '^', final != '$');
        }
        case 'a': return Input::key(VK_UP, true);
        case 'b': return Input::key(VK_DOWN, true);
        case 'c': return Input::key(VK_RIGHT, true);
        case 'd': return Input::key(VK_LEFT, true);
        default: return std::nullopt;
    }
}

// "SS3 final", with modifiers where a terminal puts them in between.
std::optional<Input> ss3Key(const Params& p, char final) {
    int mods = p.n.empty() ? 1 : p.n.back() < 0 ? 1 : p.n.back();
    if (int vk = cursorKey(final)) return withModifiers(Input::key(vk), mods);
    switch (final) {
        case 'M':
            return withModifiers(Input::key(VK_RETURN), mods);  // keypad Enter
        // rxvt: Ctrl and an arrow.
        case 'a': return Input::key(VK_UP, false, true);
        case 'b': return Input::key(VK_DOWN, false, true);
        case 'c': return Input::key(VK_RIGHT, false, true);
        case 'd': return Input::key(VK_LEFT, false, true);
        case 'X': return Input::character(U'=');
        default:
            // The keypad in application mode: * + , - . / and the digits.
            if (final >= 'j' && final <= 'y') return Input::character(static_cast<char32_t>(final - 'j' + '*'));
            return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// 2. The mouse
// ---------------------------------------------------------------------------

// A report of either encoding: the button byte (buttons in the low two bits,
// Shift 4, Alt 8, Ctrl 16, motion 32, wheel 64, the extra buttons 128) and
// the cell from 0. The first button's press, its release (SGR's final 'm',
// or X10's button 3, which names no button: the decoder keeps it only while
// the first one is held) and motion with it held, and the wheel are inputs;
// other buttons, motion without a button and the wheel sideways are dropped.
std::optional<Input> mouseReport(int b, int x, int y, bool release) {
    if (b < 0 || x < 0 || y < 0 || (b & 128)) return std::nullopt;
    Input in;
    if (b & 64) {
        // Wheel left and right; the wheel is never released nor held.
        if (release || (b & 32) || (b & 3) > 1) return std::nullopt;
        in = Input::click(x, y, (b & 3) == 0 ? Input::Mouse::WheelUp : Input::Mouse::WheelDown);
    } else if (b & 32) {
        if (release || (b & 3) != 0) return std::nullopt;  // other buttons held, or none
        in = Input::click(x, y, Input::Mouse::Move);
    } else if (release || (b & 3) == 3) {
        if ((b & 3) == 1 || (b & 3) == 2) return std::nullopt;  // SGR's release of another button
        in = Input::click(x, y, Input::Mouse::Release);
    } else {
        if ((b & 3) != 0) return std::nullopt;  // other buttons
        in = Input::click(x, y);
    }
    in.shift = b & 4;
    in.alt = b & 8;
    in.ctrl = b & 16;
    return in;
}

// ---------------------------------------------------------------------------
// 3. One step
// ---------------------------------------------------------------------------

// What the bytes at the start decode to: `length` bytes taken, an input or
// none (dropped). Length 0: the bytes so far start something longer.
struct Step {
    size_t length = 0;
    std::optional<Input> input;
};

class Stepper {
public:
    // `final`: no more bytes are coming, so whatever is incomplete is given
    // up rather than waited for.
    Stepper(const std::vector<KeySequence>& described, bool utf8, bool final)
        : described_(described), utf8_(utf8), final_(final) {}

    Step step(std::string_view s) const {
        if (s[0] != kEsc) return plain(s);
        if (s.size() == 1) return final_ ? Step{1, Input::key(VK_ESCAPE)} : Step{};
        if (auto d = describedKey(s)) return *d;
        switch (s[1]) {
            case '[': return csi(s);
            case 'O': return ss3(s);
            case kEsc:
                // Esc twice is Esc; Esc before a key's sequence is that key
                // with Alt, as some terminals send Alt.
                if (s.size() == 2) return final_ ? Step{2, Input::key(VK_ESCAPE)} : Step{};
                if (s[2] == '[' || s[2] == 'O') return withAlt(step(s.substr(1)), s);
                return {2, Input::key(VK_ESCAPE)};
            default:
                // Esc and a key: that key with Alt, as terminals send Alt.
                return withAlt(plain(s.substr(1)), s);
        }
    }

private:
    Step more(std::string_view s) const { return final_ ? Step{s.size(), std::nullopt} : Step{}; }

    Step withAlt(Step inner, std::string_view s) const {
        if (inner.length == 0) return final_ ? Step{s.size(), std::nullopt} : Step{};
        if (inner.input) inner.input->alt = true;
        ++inner.length;
        return inner;
    }

    // The longest sequence of the description that starts the bytes; while
    // the bytes so far may still become a longer one, they wait.
    std::optional<Step> describedKey(std::string_view s) const {
        const KeySequence* best = nullptr;
        bool longer = false;
        for (const KeySequence& k : described_) {
            if (k.bytes.empty()) continue;
            if (s.starts_with(k.bytes)) {
                if (!best || k.bytes.size() > best->bytes.size()) best = &k;
            } else if (k.bytes.starts_with(s)) {
                longer = true;
            }
        }
        if (longer && !final_) return Step{};
        if (best) return Step{best->bytes.size(), best->key};
        return std::nullopt;
    }

    // Text: a UTF-8 character, or one of the control characters that are keys.
    Step plain(std::string_view s) const {
        auto c = static_cast<unsigned char>(s[0]);
        switch (c) {
            case '\t': return {1, Input::key(VK_TAB)};
            case '\r':
            case '\n': return {1, Input::key(VK_RETURN)};
            case 127:
            case 8: return {1, Input::key(VK_BACK)};
            default: break;
        }
        // Ctrl and a letter: the key of the letter (VK 'A' to 'Z') with Ctrl.
        // The other control characters mean nothing here.
        if (c >= 0x01 && c <= 0x1A) return {1, Input::key('A' + c - 1, false, true)};
        if (c < 0x20) return {1, std::nullopt};
        if (c < 0x80) return {1, Input::character(c)};
        if (!utf8_) return {1, c < 0xA0 ? std::nullopt : std::optional<Input>(Input::character(c))};
        const text::Utf8Char u = text::decodeUtf8(s, text::Utf8Rules::Strict);
        if (u.status == text::Utf8Char::Incomplete) return more(s);
        // Not a character: dropped, up to the byte that broke it, which starts anew.
        if (!u.valid()) return {u.length, std::nullopt};
        return {u.length, Input::character(u.cp)};
    }

    // "ESC [": the linux console's F1-F5, an X10 mouse report, or any CSI
    // sequence: parameter bytes, intermediate bytes, a final byte.
    Step csi(std::string_view s) const {
        if (s.size() < 3) return more(s);
        if (s[2] == 'M') return x10(s);
        if (s[2] == '[') {
            if (s.size() < 4) return more(s);
            char c = s[3];
            if (c >= 'A' && c <= 'E') return {4, Input::key(VK_F1 + (c - 'A'))};
            if (c >= 0x40 && c <= 0x7E) return {4, std::nullopt};
            return {3, std::nullopt};
        }
        size_t i = 2;
        while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
        size_t paramsEnd = i;
        // rxvt's Shift form ends in '$', which is otherwise an intermediate byte.
        if (i < s.size() && s[i] == '$' && i > 2 && s[2] >= '0' && s[2] <= '9')
            return {i + 1, csiKey(parseParams(s.substr(2, i - 2)), '$')};
        while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
        if (i >= kLongestSequence) return {i, std::nullopt};
        if (i == s.size()) return more(s);
        char c = s[i];
        if (c < 0x40 || c > 0x7E) return {i, std::nullopt};  // broken: what breaks it starts anew
        if (i != paramsEnd) return {i + 1, std::nullopt};    // intermediates: nothing known
        return {i + 1, csiKey(parseParams(s.substr(2, i - 2)), c)};
    }

    // "ESC O": SS3, a final byte, with a modifier before it from some terminals.
    Step ss3(std::string_view s) const {
        size_t i = 2;
        while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
        if (i >= kLongestSequence) return {i, std::nullopt};
        if (i == s.size()) return more(s);
        char c = s[i];
        if (c < 0x40 || c > 0x7E) return {i, std::nullopt};
        return {i + 1, ss3Key(parseParams(s.substr(2, i - 2)), c)};
    }

    // "ESC [ M b x y", each value plus 32 in a byte. Past 223 a byte cannot
    // hold it, and some terminals send the value as a UTF-8 character.
    Step x10(std::string_view s) const {
        size_t i = 3;
        int v[3];
        for (int& value : v) {
            if (i >= s.size()) return more(s);
            auto c = static_cast<unsigned char>(s[i]);
            if (c < 32) return {i, std::nullopt};  // broken: what breaks it starts anew
            value = c - 32;
            ++i;
            if (c >= 0xC2 && c <= 0xDF) {
                // A raw byte, or the first of a UTF-8 pair: the next byte says.
                if (i >= s.size() && !final_) return {};
                const text::Utf8Char pair = text::decodeUtf8(s.substr(i - 1), text::Utf8Rules::Strict);
                if (pair.valid()) {
                    value = static_cast<int>(pair.cp) - 32;
                    ++i;
                }
            }
        }
        return {i, mouseReport(v[0], v[1] - 1, v[2] - 1, false)};
    }

    const std::vector<KeySequence>& described_;
    bool utf8_;
    bool final_;
};

}  // namespace

// ---------------------------------------------------------------------------
// 4. The decoder
// ---------------------------------------------------------------------------

InputDecoder::InputDecoder(std::vector<KeySequence> described, bool utf8) : utf8_(utf8) {
    // Only sequences that start with Esc: a description's plain bytes (its
    // Backspace, ^H or ^?) are known here already, and a printable byte
    // must stay text.
    for (KeySequence& k : described)
        if (k.bytes.size() >= 2 && k.bytes[0] == kEsc) described_.push_back(std::move(k));
}

void InputDecoder::feed(std::string_view bytes, Clock::time_point now) {
    if (bytes.empty()) return;
    held_.append(bytes);
    lastBytes_ = now;
    decodeHeld(false, now);
}

void InputDecoder::expire(Clock::time_point now) {
    if (holding() && now >= deadline()) decodeHeld(true, now);
}

std::optional<platform::ui::Input> InputDecoder::next() {
    if (ready_.empty()) return std::nullopt;
    Input in = ready_.front();
    ready_.pop_front();
    return in;
}

void InputDecoder::decodeHeld(bool final, Clock::time_point now) {
    Stepper stepper(described_, utf8_, final);
    size_t at = 0;
    while (at < held_.size()) {
        Step s = stepper.step(std::string_view(held_).substr(at));
        if (s.length == 0) break;
        at += s.length;
        if (s.input) emit(*s.input, now);
    }
    held_.erase(0, at);
}

void InputDecoder::emit(Input in, Clock::time_point now) {
    if (in.kind == Input::Kind::Mouse && (in.mouse == Input::Mouse::Release || in.mouse == Input::Mouse::Move)) {
        // X10 does not say which button went up, and a terminal may report
        // what began before the program: only the first button's, while it
        // is held, are inputs.
        if (!firstHeld_) return;
        if (in.mouse == Input::Mouse::Release) firstHeld_ = false;
        // A press after the pointer went to another cell is no double click.
        else if (in.x != pressX_ || in.y != pressY_) pressX_ = -1;
    }
    if (in.kind == Input::Kind::Mouse && in.mouse == Input::Mouse::Press) {
        firstHeld_ = true;
        // The same cell with the same modifiers soon after: a double click.
        const int mods = (in.shift ? 1 : 0) | (in.ctrl ? 2 : 0) | (in.alt ? 4 : 0);
        bool twice = in.x == pressX_ && in.y == pressY_ && mods == pressMods_ && now - pressAt_ < kDoubleClickTime;
        pressX_ = twice ? -1 : in.x;  // a third press starts anew
        pressY_ = in.y;
        pressMods_ = mods;
        pressAt_ = now;
        if (twice) in.mouse = Input::Mouse::DoubleClick;
    }
    ready_.push_back(in);
}

}  // namespace platform::terminal
