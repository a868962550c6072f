// What xterm sends for the keys the walks press, with the keypad in its
// normal mode (the program leaves it so), and the mouse's reports in the
// SGR form the program asks for. The walk through the terminal writes these
// bytes; the one in-process feeds the same bytes to the program's own
// decoder (editor_bench/key_script.h), so that both press the same keys.
#pragma once

#include <string>

namespace keys {

constexpr const char* kCtrlPageDown = "\033[6;5~";
constexpr const char* kDown = "\033[B";
constexpr const char* kPageUp = "\033[5~";
constexpr const char* kPageDown = "\033[6~";
constexpr const char* kHome = "\033[H";
constexpr const char* kEnd = "\033[F";
constexpr const char* kCtrlHome = "\033[1;5H";
constexpr const char* kCtrlEnd = "\033[1;5F";
constexpr char kBackspace = '\177';
constexpr const char* kShiftTab = "\033[Z";
constexpr const char* kEsc = "\033";
constexpr const char* kCtrlF = "\006";
constexpr const char* kF3 = "\033OR";
constexpr const char* kShiftF3 = "\033[1;2R";
constexpr const char* kF4 = "\033OS";

// The mouse at the cell (x, y), both from 0, as SGR reports count from 1:
// the first button pressed, moved with it held, released; the wheel.
inline std::string mouse(int button, int x, int y, char final) {
    return "\033[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + final;
}
inline std::string press(int x, int y) { return mouse(0, x, y, 'M'); }
inline std::string drag(int x, int y) { return mouse(32, x, y, 'M'); }
inline std::string release(int x, int y) { return mouse(0, x, y, 'm'); }
inline std::string wheelDown(int x, int y) { return mouse(65, x, y, 'M'); }

}  // namespace keys
