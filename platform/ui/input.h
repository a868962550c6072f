// What a front end hands the window manager: keys, mouse, size changes.
#pragma once

#include <cstdint>

namespace platform::ui {

struct Input {
    enum class Kind : uint8_t {
        Key,  // vk and/or ch
        Mouse,
        Resize,
        Hangup,  // the terminal went away: the program must end
        Tick,    // nothing came for a while: what runs while the program waits may run again
    };
    // Press, DoubleClick, Release and Move are of the first button; Move is
    // the pointer going to another cell while that button is held.
    enum class Mouse : uint8_t { Press, DoubleClick, WheelUp, WheelDown, Release, Move };

    Kind kind = Kind::Key;
    int vk = 0;       // VK_* of win32.h, 0 for a plain character
    char32_t ch = 0;  // the character typed, 0 for none
    bool shift = false, ctrl = false, alt = false;
    Mouse mouse = Mouse::Press;
    int x = 0, y = 0;  // Mouse: the cell; Resize: the new width and height

    static Input key(int vk, bool shift = false, bool ctrl = false) {
        Input i;
        i.vk = vk, i.shift = shift, i.ctrl = ctrl;
        return i;
    }
    static Input character(char32_t c) {
        Input i;
        i.ch = c;
        return i;
    }
    static Input click(int x, int y, Mouse m = Mouse::Press) {
        Input i;
        i.kind = Kind::Mouse, i.mouse = m, i.x = x, i.y = y;
        return i;
    }
    static Input resize(int w, int h) {
        Input i;
        i.kind = Kind::Resize, i.x = w, i.y = h;
        return i;
    }
};

}  // namespace platform::ui
