#include "bench/editor_bench/key_script.h"

#include <chrono>

using platform::ui::Input;

namespace {

// What send() leaves among the script's own inputs, so that the script
// waits for what it decoded before its next step: a key of nothing, which
// nextInput() drops.
bool isMark(const Input& in) { return in.kind == Input::Kind::Key && in.vk == 0 && in.ch == 0; }

}  // namespace

void KeyScript::send(std::string_view bytes) {
    const auto now = std::chrono::steady_clock::now();
    decoder_.feed(bytes, now);
    decoder_.expire(now + platform::terminal::InputDecoder::kEscapeDelay);
    while (auto in = decoder_.next()) decoded_.push_back(*in);
    key(0);
}

Input KeyScript::nextInput() {
    for (;;) {
        if (!decoded_.empty()) {
            Input in = decoded_.front();
            decoded_.pop_front();
            return in;
        }
        Input in = Script::nextInput();
        if (!isMark(in)) return in;
    }
}
