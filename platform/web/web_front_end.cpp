#include "platform/web/web_front_end.h"

#include <chrono>

#include "platform/web/page_events.h"

namespace platform::web {

using platform::ui::Input;

namespace {

// As long as the terminal waits before it says nothing came.
constexpr auto kTick = std::chrono::seconds(1);

}  // namespace

void WebFrontEnd::present(const platform::ui::Canvas&) {
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        std::swap(full, wantsAll_);
    }
    shown_ = platform::ui::describeDesktop();
    if (auto message = changes_.next(shown_, full)) channel_.send(std::move(*message));
}

Input WebFrontEnd::nextInput() {
    for (;;) {
        if (!inputs_.empty()) {
            Input in = inputs_.front();
            inputs_.pop_front();
            return in;
        }
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_for(lock, kTick, [this] { return !events_.empty(); })) return Input{Input::Kind::Tick};
        std::string text = std::move(events_.front());
        events_.pop_front();
        lock.unlock();
        // A wake-up: the program shows the desktop again, the whole of it.
        if (text.empty()) return Input{Input::Kind::Tick};
        for (const Input& in : pageInputs(text, shown_)) inputs_.push_back(in);
    }
}

void WebFrontEnd::connected() {
    {
        std::lock_guard lock(mutex_);
        wantsAll_ = true;
        events_.emplace_back();
    }
    arrived_.notify_one();
}

void WebFrontEnd::received(std::string text) {
    if (text.empty()) return;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(text));
    }
    arrived_.notify_one();
}

// The program goes on: a page opened again gets the whole scene then.
void WebFrontEnd::disconnected() {}

}  // namespace platform::web
