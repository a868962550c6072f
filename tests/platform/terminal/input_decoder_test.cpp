// The decoder of terminal input, from bytes as terminals send them: keys of
// xterm, tmux, screen, rxvt, the linux console and vt100, mouse reports in
// both encodings, text, and all of it split across reads at any byte.

#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

using platform::terminal::InputDecoder;
using platform::terminal::KeySequence;
using platform::ui::Input;
using namespace std::chrono_literals;

const InputDecoder::Clock::time_point kStart = InputDecoder::Clock::time_point{} + 1h;

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6), s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12), s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18), s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F)), s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// An input as the tables below write it: "Ctrl+PgDn", "Alt+'a'", "Press(3,4)".
std::string describe(const Input& in) {
    std::string s;
    if (in.ctrl) s += "Ctrl+";
    if (in.alt) s += "Alt+";
    if (in.shift) s += "Shift+";
    if (in.kind == Input::Kind::Mouse) {
        const char* names[] = {"Press", "Double", "WheelUp", "WheelDown", "Release", "Move"};
        return s + names[static_cast<int>(in.mouse)] + "(" + std::to_string(in.x) + "," + std::to_string(in.y) + ")";
    }
    if (in.kind != Input::Kind::Key) return s + "?";
    if (in.ch) return s + "'" + utf8(in.ch) + "'";
    switch (in.vk) {
        case VK_UP: return s + "Up";
        case VK_DOWN: return s + "Down";
        case VK_LEFT: return s + "Left";
        case VK_RIGHT: return s + "Right";
        case VK_HOME: return s + "Home";
        case VK_END: return s + "End";
        case VK_INSERT: return s + "Insert";
        case VK_DELETE: return s + "Delete";
        case VK_PRIOR: return s + "PgUp";
        case VK_NEXT: return s + "PgDn";
        case VK_TAB: return s + "Tab";
        case VK_RETURN: return s + "Enter";
        case VK_BACK: return s + "Back";
        case VK_ESCAPE: return s + "Esc";
        default:
            if (in.vk >= VK_F1 && in.vk < VK_F1 + 12) return s + "F" + std::to_string(in.vk - VK_F1 + 1);
            if (in.vk >= 'A' && in.vk <= 'Z') return s + static_cast<char>(in.vk);
            return s + "vk" + std::to_string(in.vk);
    }
}

std::string drain(InputDecoder& d) {
    std::string out;
    while (auto in = d.next()) out += (out.empty() ? "" : " ") + describe(*in);
    return out;
}

// The inputs of `bytes` read at once, with the escape delay passed after them.
std::string decode(std::string_view bytes, std::vector<KeySequence> described = {}, bool utf8 = true) {
    InputDecoder d(std::move(described), utf8);
    d.feed(bytes, kStart);
    d.expire(kStart + InputDecoder::kEscapeDelay);
    return drain(d);
}

struct Case {
    const char* bytes;
    const char* inputs;  // as describe() writes them, space between
};

void expectAll(const std::vector<Case>& cases, const std::vector<KeySequence>& described = {}) {
    for (const Case& c : cases) {
        std::string shown;
        for (char b : std::string(c.bytes)) shown += b == '\033' ? std::string("\\e") : std::string(1, b);
        EXPECT_EQ(decode(c.bytes, described), c.inputs) << "bytes: " << shown;
    }
}

TEST(InputDecoder, KeysOfCommonTerminals) {
    expectAll({
        // xterm, in both cursor modes
        {"\033[A\033[B\033[C\033[D", "Up Down Right Left"},
        {"\033OA\033OB\033OC\033OD", "Up Down Right Left"},
        {"\033[H\033[F\033OH\033OF", "Home End Home End"},
        {"\033[2~\033[3~\033[5~\033[6~", "Insert Delete PgUp PgDn"},
        {"\033[Z", "Shift+Tab"},
        {"\033OP\033OQ\033OR\033OS", "F1 F2 F3 F4"},
        {"\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~\033[23~\033[24~", "F5 F6 F7 F8 F9 F10 F11 F12"},
        // xterm's modifier parameter
        {"\033[6;5~\033[5;5~", "Ctrl+PgDn Ctrl+PgUp"},
        {"\033[1;5H\033[1;5F", "Ctrl+Home Ctrl+End"},
        {"\033[1;3A\033[1;3B", "Alt+Up Alt+Down"},
        {"\033[1;2D\033[1;6C\033[1;7A\033[3;2~", "Shift+Left Ctrl+Shift+Right Ctrl+Alt+Up Shift+Delete"},
        {"\033[1;2P\033[15;5~\033[1;9A", "Shift+F1 Ctrl+F5 Alt+Up"},
        {"\033[27;5;9~\033[27;6;9~", "Ctrl+Tab Ctrl+Shift+Tab"},
        {"\033[9;5u\033[9;6u\033[13;3u", "Ctrl+Tab Ctrl+Shift+Tab Alt+Enter"},
        {"\033[97;3u\033[97;5u\033[70;6u\033[49;5u", "Alt+'a' Ctrl+A Ctrl+Shift+F"},  // Ctrl+1 means nothing here
        // tmux and screen
        {"\033[1~\033[4~", "Home End"},
        {"\033[1;5~\033[4;5~", "Ctrl+Home Ctrl+End"},
        // rxvt
        {"\033[7~\033[8~\033[11~\033[14~", "Home End F1 F4"},
        {"\033[7^\033[8^", "Ctrl+Home Ctrl+End"},
        {"\033[6^\033[5^\033[8^", "Ctrl+PgDn Ctrl+PgUp Ctrl+End"},
        {"\033[3$\033[7@", "Shift+Delete Ctrl+Shift+Home"},
        {"\033[a\033Ob", "Shift+Up Ctrl+Down"},
        // the linux console
        {"\033[[A\033[[B\033[[C\033[[D\033[[E", "F1 F2 F3 F4 F5"},
        // the keypad in application mode
        {"\033OM\033Op\033Oy\033Ok", "Enter '0' '9' '+'"},
    });
}

TEST(InputDecoder, UnknownSequencesAreDroppedWhole) {
    expectAll({
        {"\033[99~x", "'x'"},
        {"\033[?1;2c", ""},  // a reply to a query
        {"\033[200~hi\033[201~", "'h' 'i'"},
        {"\033[2 q\033Oz\033[1;5E", ""},
        {"\033[[Z", ""},
        {"\033[<0;1M", ""},        // a mouse report short of a number
        {"\033[1;5\033[A", "Up"},  // broken off by the next sequence
        {"\033[\001a", "Ctrl+A 'a'"},
    });
}

TEST(InputDecoder, TextAndControlCharacters) {
    expectAll({
        {"a Z~", "'a' ' ' 'Z' '~'"},
        {"\xC3\xBC\xE6\xBC\xA2\xF0\x9F\x98\x80", "'\xC3\xBC' '\xE6\xBC\xA2' '\xF0\x9F\x98\x80'"},
        {"\t\r\n\x7F\b", "Tab Enter Enter Back Back"},
        {"\x01\x06\x1A\x1Fx", "Ctrl+A Ctrl+F Ctrl+Z 'x'"},  // Ctrl and a letter; Ctrl+_ means nothing
        // Broken UTF-8 is dropped, and what follows it is read anew.
        {"\xFF\xC3(\xC0\xAF\xED\xA0\x80z", "'(' 'z'"},
    });
    EXPECT_EQ(decode("\xE9\x85", {}, false), "'\xC3\xA9'") << "Latin-1: é, and a C1 control dropped";
}

TEST(InputDecoder, EscapeAndAlt) {
    expectAll({
        {"\033", "Esc"},
        {"\033\033", "Esc"},
        {"\033a\033Q\033\xC3\xBC", "Alt+'a' Alt+'Q' Alt+'\xC3\xBC'"},
        {"\033\x7F\033\r\033\t", "Alt+Back Alt+Enter Alt+Tab"},
        {"\033\033[A\033\033OB", "Alt+Up Alt+Down"},  // terminals that send Alt as Esc before the key
        {"\033\001", "Ctrl+Alt+A"},
    });

    // Esc waits for the escape delay before it is the Esc key.
    InputDecoder d;
    d.feed("\033", kStart);
    EXPECT_TRUE(d.holding());
    d.expire(kStart + InputDecoder::kEscapeDelay - 1ms);
    EXPECT_EQ(drain(d), "");
    d.feed("[", kStart + 10ms);  // the rest within the delay: still one sequence
    d.expire(kStart + 10ms + InputDecoder::kEscapeDelay - 1ms);
    EXPECT_EQ(drain(d), "");
    d.feed("B", kStart + 10ms + InputDecoder::kEscapeDelay - 1ms);
    EXPECT_EQ(drain(d), "Down");
    d.feed("\033", kStart + 100ms);
    d.expire(kStart + 100ms + InputDecoder::kEscapeDelay);
    EXPECT_EQ(drain(d), "Esc");
    EXPECT_FALSE(d.holding());
    // Where Esc loses nothing, the shorter delay.
    d.setEscapeDelay(InputDecoder::kQuickEscapeDelay);
    d.feed("\033", kStart + 200ms);
    d.expire(kStart + 200ms + InputDecoder::kQuickEscapeDelay);
    EXPECT_EQ(drain(d), "Esc");

    // A sequence cut short is dropped after the delay, never typed.
    for (const char* start : {"\033[", "\033O", "\033[1;5", "\033[M !", "\033[<0;12", "\033\033[", "\033\xE6\xBC"}) {
        InputDecoder cut;
        cut.feed(start, kStart);
        EXPECT_EQ(drain(cut), "") << start + 1;
        cut.expire(kStart + InputDecoder::kEscapeDelay);
        cut.feed("x", kStart + 1s);
        EXPECT_EQ(drain(cut), "'x'") << start + 1;
    }
}

TEST(InputDecoder, TheTerminalsOwnSequencesWin) {
    // What the linux console and vt100 descriptions say, in part.
    const std::vector<KeySequence> linux = {{"\033\t", Input::key(VK_TAB, true)}, {"\033[[A", Input::key(VK_F1)}};
    const std::vector<KeySequence> vt100 = {
        {"\033OA", Input::key(VK_UP)}, {"\033Ot", Input::key(VK_F1 + 4)}, {"\033Ox", Input::key(VK_F1 + 9)}};
    expectAll({{"\033\t", "Shift+Tab"}, {"\033[[A\033[[B", "F1 F2"}, {"\033a", "Alt+'a'"}}, linux);
    expectAll({{"\033Ot\033Ox\033Op", "F5 F10 '0'"},
               // vt100 does not say what Shift+Tab and Delete send; terminals send these.
               {"\033[Z\033[3~\033[1~\033[4~", "Shift+Tab Delete Home End"}},
              vt100);
    // Sequences of no known form, and plain bytes, which stay text.
    const std::vector<KeySequence> odd = {{"\033#1", Input::key(VK_F1 + 11)}, {"q", Input::key(VK_ESCAPE)}};
    expectAll({{"\033#1q", "F12 'q'"}}, odd);
}

TEST(InputDecoder, MouseReports) {
    expectAll({
        // X10: button, column and row each plus 32, from 1
        {"\033[M !!", "Press(0,0)"},
        {"\033[M 5&\033[M@6&\033[M#6&", "Press(20,5) Move(21,5) Release(21,5)"},  // 32 moves, 3 releases
        {"\033[M`5&\033[Ma5&", "WheelUp(20,5) WheelDown(20,5)"},
        {"\033[MC5&\033[M!5&\033[M\"5&\033[Mb5&", ""},  // motion with no button, other buttons, wheel sideways
        // X10's release names no button: while the first is not held it is
        // another's, and so is a move.
        {"\033[M\"5&\033[MB6&\033[M#6&\033[M@6&", ""},
        {"\033[M$5&\033[M06&\033[M(7&", "Shift+Press(20,5) Ctrl+Press(21,5) Alt+Press(22,5)"},
        {"\033[M \xE9&", "Press(200,5)"},      // a byte past 127
        {"\033[M \xCB&", "Press(170,5)"},      // one that could start UTF-8, and does not
        {"\033[M \xC4\x9B&", "Press(250,5)"},  // past 223, as UTF-8
        {"\033[M \xCB", ""},                   // cut short
        // SGR: numbers from 1, M a press or a move, m a release
        {"\033[<0;11;6M\033[<0;11;6m", "Press(10,5) Release(10,5)"},
        {"\033[<64;1;1M\033[<65;80;24M", "WheelUp(0,0) WheelDown(79,23)"},
        {"\033[<0;5;5M\033[<32;6;5M\033[<48;7;9M\033[<0;300;1m", "Press(4,4) Move(5,4) Ctrl+Move(6,8) Release(299,0)"},
        {"\033[<32;5;5M\033[<35;5;5M\033[<2;5;5M\033[<1;5;5m\033[<128;5;5M\033[<0;5;5m", ""},
        // while the first button is held: the others' moves and releases
        {"\033[<0;5;5M\033[<34;6;5M\033[<2;6;5m\033[<35;7;5M\033[<0;6;5m", "Press(4,4) Release(5,4)"},
        {"\033[<4;5;5M\033[<16;6;5M\033[<8;7;5M", "Shift+Press(4,4) Ctrl+Press(5,4) Alt+Press(6,4)"},
        {"\033[<0;201;3M\033[<0;300;3M", "Press(200,2) Press(299,2)"},
        // rxvt's decimal form
        {"\033[32;11;6M\033[64;12;6M\033[35;12;6M", "Press(10,5) Move(11,5) Release(11,5)"},
    });
}

TEST(InputDecoder, DoubleClicks) {
    InputDecoder d;
    const std::string press = "\033[<0;4;5M\033[<0;4;5m";
    d.feed(press, kStart);
    d.feed(press, kStart + 100ms);
    d.feed(press, kStart + 200ms);  // a third press starts anew
    d.feed(press, kStart + 300ms);
    d.feed("\033[<0;5;5M", kStart + 350ms);                                   // another cell
    d.feed("\033[<0;5;5M", kStart + 350ms + InputDecoder::kDoubleClickTime);  // too late
    EXPECT_EQ(drain(d),
              "Press(3,4) Release(3,4) Double(3,4) Release(3,4) Press(3,4) Release(3,4) Double(3,4) Release(3,4) "
              "Press(4,4) Press(4,4)");
    EXPECT_EQ(decode("\033[M !!\033[M#!!\033[M !!\033[M#!!"), "Press(0,0) Release(0,0) Double(0,0) Release(0,0)")
        << "two clicks in one read";
    // A press after a drag, even one back to the cell it began on, is a
    // click of its own.
    InputDecoder dragged;
    dragged.feed("\033[<0;4;5M\033[<32;5;5M\033[<32;4;5M\033[<0;4;5m", kStart);
    dragged.feed("\033[<0;4;5M", kStart + 100ms);
    EXPECT_EQ(drain(dragged), "Press(3,4) Move(4,4) Move(3,4) Release(3,4) Press(3,4)");
}

TEST(InputDecoder, ReadsSplitAtAnyByte) {
    const std::string stream =
        "\033[M 5&\033[M#5&"                           // an X10 click
        "\033[<0;201;3M\033[<32;202;3M\033[<0;202;3m"  // an SGR drag
        "\033[6;5~\033[[E\033OA\033\033[B"
        "\xE6\xBC\xA2\033\xC3\xBC"
        "a\033[M \xC4\x9B&";
    const std::string whole = decode(stream);
    ASSERT_EQ(whole,
              "Press(20,5) Release(20,5) Press(200,2) Move(201,2) Release(201,2) Ctrl+PgDn F5 Up Alt+Down "
              "'\xE6\xBC\xA2' Alt+'\xC3\xBC' 'a' Press(250,5)");
    for (size_t at = 1; at < stream.size(); ++at) {
        InputDecoder d;
        d.feed(stream.substr(0, at), kStart);
        d.feed(stream.substr(at), kStart + 5ms);
        d.expire(kStart + 1s);
        EXPECT_EQ(drain(d), whole) << "split at " << at;
    }
    InputDecoder d;
    for (size_t at = 0; at < stream.size(); ++at) {
        auto now = kStart + std::chrono::milliseconds(at);
        d.expire(now);  // each byte comes within the delay of the one before
        d.feed(stream.substr(at, 1), now);
    }
    d.expire(kStart + 1h);
    EXPECT_EQ(drain(d), whole) << "a byte at a time";
}

}  // namespace
