// The scripted front end: a test's steps act as a user would, each run when
// the program waits for input, and read what is shown. When the steps run
// out while the program still waits, the test fails at once (the process
// ends with a message and the screen), instead of hanging. With
// KELVAD_SHOW_SCREENS=1 in the environment every screen shown is printed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/front_end.h"
#include "platform/win32.h"

class Script : public platform::ui::FrontEnd {
public:
    using Step = std::function<void(Script&)>;

    explicit Script(int width = 80, int height = 24);
    ~Script() override;

    // Adds a step; steps run in order, one each time the program waits.
    Script& then(Step step);
    size_t stepsLeft() const { return steps_.size() - next_; }

    // --- What a step may do: queue input, read the screen and windows. ---
    void type(std::string_view utf8);  // characters, as typed
    void key(int vk, bool shift = false, bool ctrl = false);
    // A click presses and releases the first button; twice, the second
    // press is a double click.
    void clickAt(int x, int y, bool twice = false);
    // The first button pressed, the pointer moved with it held, and the
    // button released, each at a cell: a drag, step by step.
    void pressAt(int x, int y);
    void moveTo(int x, int y);
    void releaseAt(int x, int y);
    void click(HWND w);                     // at the first cell of a window
    void clickText(std::string_view text);  // on a window showing this text
    void clickCloseBox();                   // the [x] of the active window
    void wheel(HWND w, bool down);          // at the first cell of a window
    void wheelAt(int x, int y, bool down);
    void resize(int width, int height);

    // The topmost dialog that takes input, and controls in it (pages too).
    HWND active() const;
    HWND find(int id) const;
    HWND findText(std::string_view text) const;
    std::string text(int id) const;
    std::string caption() const;  // of the active window
    bool enabled(int id) const;

    // The screen as last shown, one string per row.
    const std::vector<std::string>& screen() const { return screen_; }
    std::string screenText() const;
    bool shows(std::string_view text) const;

    // FrontEnd
    int width() override { return width_; }
    int height() override { return height_; }
    void present(const platform::ui::Canvas& canvas) override;
    platform::ui::Input nextInput() override;

private:
    int width_, height_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<platform::ui::Input> pending_;
    std::vector<std::string> screen_;
};
