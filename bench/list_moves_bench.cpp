// What one step through a long list costs: a key (PgDn, PgUp, Ctrl+End,
// Ctrl+Home, Down), a step of dragging the scroll bar's thumb, a notch of
// the wheel, each followed by drawing the desktop as the terminal would
// show it. On a list box, a simple combo box and an open drop-down list,
// each showing a source of N names and one of 1,000: time and items read
// per step stand side by side, and stay the same for both sizes as long as
// no step walks the list. Prints; asserts nothing.
//
//   list-moves-bench [N]   (default 999999)

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/front_end.h"
#include "platform/ui/window_manager.h"
#include "platform/win32.h"

// The lists are made by hand: no resources.
const platform::ui::ResourceTable platform::ui::moduleResources = {nullptr, 0, nullptr, 0};

namespace {

using Clock = std::chrono::steady_clock;
namespace ui = platform::ui;

// Names made as they are read, counting the reads.
struct Names {
    int n;
    long reads = 0;
    char text[16];

    static int count(void* c) { return static_cast<Names*>(c)->n; }
    static const char* textAt(void* c, int i, size_t* length) {
        auto* names = static_cast<Names*>(c);
        ++names->reads;
        *length = static_cast<size_t>(std::snprintf(names->text, sizeof names->text, "user%07d", i));
        return names->text;
    }
};

constexpr int kWidth = 80, kHeight = 24;

struct Kind {
    const char* name;
    const char* cls;
    DWORD style;
    ui::Rect rect;  // on the desktop: the parent covers it from its corner
    UINT setSource, setSel;
    int barX, firstRow, rows;  // the scroll bar's column and the list's rows, on the desktop
};

// The input of step `i`, the same on every kind of list.
struct Step {
    const char* name;
    bool drag;  // the thumb is held from the list's first row
    std::function<ui::Input(const Kind& k, int i)> input;
};

const std::vector<Step>& steps() {
    using ui::Input;
    static const std::vector<Step> all = {
        {"PgDn", false, [](const Kind&, int) { return Input::key(VK_NEXT); }},
        {"PgUp", false, [](const Kind&, int) { return Input::key(VK_PRIOR); }},
        {"Down", false, [](const Kind&, int) { return Input::key(VK_DOWN); }},
        {"Ctrl+End, Ctrl+Home", false,
         [](const Kind&, int i) { return Input::key(i % 2 ? VK_HOME : VK_END, false, true); }},
        {"thumb drag, a row", true,
         [](const Kind& k, int i) {
             // Down the bar and up again, a row a step.
             const int span = 2 * (k.rows - 1), at = i % span;
             return Input::click(k.barX, k.firstRow + (at < k.rows ? at : span - at), Input::Mouse::Move);
         }},
        {"wheel, a notch", false,
         [](const Kind& k, int i) {
             return Input::click(k.barX - 2, k.firstRow, i % 40 < 20 ? Input::Mouse::WheelDown : Input::Mouse::WheelUp);
         }},
    };
    return all;
}

// Hands the pump one step's input after another, the desktop drawn before
// each as on a terminal, then a quit.
class StepFrontEnd : public ui::FrontEnd {
public:
    StepFrontEnd(const Kind& k, const Step& step, int rounds) : kind_(k), step_(step), left_(rounds) {}
    int width() override { return kWidth; }
    int height() override { return kHeight; }
    void present(const ui::Canvas&) override {}
    ui::Input nextInput() override {
        if (left_-- > 0) return step_.input(kind_, i_++);
        PostQuitMessage(0);
        return ui::Input::key(0);  // posts nothing: the quit comes next
    }

private:
    const Kind& kind_;
    const Step& step_;
    int left_, i_ = 0;
};

struct Figure {
    double us = 0;
    double reads = 0;
};

// `rounds` of one step on a list of `n` names.
Figure measure(HWND parent, const Kind& k, const Step& step, int n, int rounds) {
    Names names{n, 0, {}};
    ITEMSOURCE source{&names, Names::count, Names::textAt, nullptr, nullptr};
    HWND h = ui::createWindow(0, k.cls, "", k.style | WS_CHILD | WS_VISIBLE, k.rect, parent, 100, nullptr, nullptr);
    SendMessageA(h, k.setSource, 0, reinterpret_cast<LPARAM>(&source));
    SetFocus(h);
    // From the middle; a drag from the top, where the thumb then stands.
    SendMessageA(h, k.setSel, static_cast<WPARAM>(step.drag ? 0 : n / 2), 0);
    if ((k.style & 3) == CBS_DROPDOWNLIST) SendMessageA(h, WM_KEYDOWN, VK_F4, 0);
    if (step.drag) SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(k.barX - k.rect.x, k.firstRow - k.rect.y));
    StepFrontEnd front(k, step, rounds);
    ui::setFrontEnd(&front);
    names.reads = 0;
    const auto start = Clock::now();
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    const Figure f{us / rounds, static_cast<double>(names.reads) / rounds};
    ui::setFrontEnd(nullptr);
    SendMessageA(h, WM_LBUTTONUP, 0, 0);
    SetFocus(nullptr);
    DestroyWindow(h);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: list-moves-bench [N]  a step through lists of N names (1000 to 10000000, default 999999)\n"
        "                             beside the same on 1000 names; asserts nothing.\n";
    if (bench::wantsHelp(argc, argv, kUsage)) return 0;
    if (argc > 2) bench::refuse("list-moves-bench", "not understood", argv[2], kUsage);
    const int n =
        argc > 1 ? static_cast<int>(bench::count("list-moves-bench", argv[1], 1000, 10000000, kUsage)) : 999999;
    const int rounds = 20000;

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ListMovesBench";
    RegisterClassExA(&wc);
    HWND parent = ui::createWindow(0, "ListMovesBench", "", WS_POPUP | WS_VISIBLE, {0, 0, kWidth, kHeight}, nullptr, 0,
                                   nullptr, nullptr);
    const Kind kinds[] = {
        {"list box", "LISTBOX", LBS_NOTIFY, {2, 2, 30, 16}, LB_SETSOURCE, LB_SETCURSEL, 31, 2, 16},
        {"simple combo box", "COMBOBOX", CBS_SIMPLE, {2, 1, 30, 17}, CB_SETSOURCE, CB_SETCURSEL, 31, 2, 16},
        {"open drop-down list", "COMBOBOX", CBS_DROPDOWNLIST, {2, 1, 30, 17}, CB_SETSOURCE, CB_SETCURSEL, 31, 2, 16},
    };
    std::printf("%d rounds a step, the desktop (%d x %d) drawn before each; microseconds and items read a step\n",
                rounds, kWidth, kHeight);
    std::printf("%-22s %-22s %12s %8s %12s %8s\n", "list", "step", std::to_string(n).c_str(), "reads", "1000", "reads");
    for (const Kind& k : kinds)
        for (const Step& step : steps()) {
            const Figure big = measure(parent, k, step, n, rounds);
            const Figure small = measure(parent, k, step, 1000, rounds);
            std::printf("%-22s %-22s %12.2f %8.1f %12.2f %8.1f\n", k.name, step.name, big.us, big.reads, small.us,
                        small.reads);
        }
    DestroyWindow(parent);
    return 0;
}
