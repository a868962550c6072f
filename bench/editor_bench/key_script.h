// The scripted front end taking the bytes a terminal sends, decoded as
// kelvad-config decodes them: the walk in-process presses the very keys
// and mouse reports the walk through the terminal writes (editor_bench/
// keys.h), and a key the program learns to read, there, it reads here too.
#pragma once

#include <deque>
#include <string_view>

#include "platform/terminal/input_decoder.h"
#include "tests/support/script.h"

class KeyScript : public Script {
public:
    using Script::Script;

    // Queues what `bytes` decode to, a lone Esc as the Esc key.
    void send(std::string_view bytes);

    platform::ui::Input nextInput() override;

private:
    platform::terminal::InputDecoder decoder_;
    std::deque<platform::ui::Input> decoded_;
};
