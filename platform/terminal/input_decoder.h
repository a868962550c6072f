// What the terminal sends, decoded: bytes as read go in, keys, characters
// and clicks come out. Every escape sequence a key or the mouse sends is
// read whole and then either taken as its key or dropped, so none is ever
// typed as text, whatever the terminal and whatever its description says.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/input.h"

namespace platform::terminal {

// A sequence that the terminal's description says a key sends.
struct KeySequence {
    std::string bytes;
    platform::ui::Input key;
};

class InputDecoder {
public:
    using Clock = std::chrono::steady_clock;
    using Input = platform::ui::Input;

    // How long an Esc waits for the rest of a sequence: Esc alone closes a
    // dialog at once, not after a second. A terminal sends a key's sequence
    // in one write; 20 ms leaves room to draw the answer within 25.
    static constexpr std::chrono::milliseconds kEscapeDelay{20};
    // The delay while a lone Esc would throw nothing away (it only closes
    // the find line): the Esc is answered at once, and a sequence that did
    // come cut would close the line and be typed into the list, no worse.
    static constexpr std::chrono::milliseconds kQuickEscapeDelay{4};
    // Two presses of the first button on one cell within this time are a
    // double click.
    static constexpr std::chrono::milliseconds kDoubleClickTime{400};

    // `described`: the terminal's own sequences for its keys, which win over
    // the ones known here where they differ. `utf8`: text comes in UTF-8;
    // otherwise each byte from 0xA0 up is a character of its own (Latin-1).
    explicit InputDecoder(std::vector<KeySequence> described = {}, bool utf8 = true);

    // Bytes as read at `now`. What they complete can be taken with next();
    // the start of a sequence is held for the bytes after it.
    void feed(std::string_view bytes, Clock::time_point now);
    // Once the escape delay has passed since the last bytes, what is held
    // is given up: a lone Esc is the Esc key, the start of a sequence is
    // dropped. Before that, nothing happens.
    void expire(Clock::time_point now);
    // The escape delay from now on: kEscapeDelay, or kQuickEscapeDelay.
    void setEscapeDelay(std::chrono::milliseconds delay) { delay_ = delay; }

    // Whether bytes are held, and until when they wait for more.
    bool holding() const { return !held_.empty(); }
    Clock::time_point deadline() const { return lastBytes_ + delay_; }

    // The next input decoded, in the order the bytes came.
    std::optional<Input> next();

private:
    void decodeHeld(bool final, Clock::time_point now);
    void emit(Input in, Clock::time_point now);

    std::vector<KeySequence> described_;
    bool utf8_;
    std::string held_;
    Clock::time_point lastBytes_{};
    std::chrono::milliseconds delay_ = kEscapeDelay;
    std::deque<Input> ready_;
    // The last press of the first button, for telling double clicks.
    int pressX_ = -1, pressY_ = -1;
    Clock::time_point pressAt_{};
    int pressMods_ = 0;
    // Between a press of the first button and its release.
    bool firstHeld_ = false;
};

}  // namespace platform::terminal
