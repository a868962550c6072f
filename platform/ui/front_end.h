// The one thing a front end must do: show the desktop and hand over input.
// The terminal front end and the scripted one of the tests implement it.
#pragma once

#include <optional>

#include "platform/ui/canvas.h"
#include "platform/ui/input.h"

namespace platform::ui {

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // The desktop's size in cells.
    virtual int width() = 0;
    virtual int height() = 0;
    // Shows the desktop as drawn.
    virtual void present(const Canvas& canvas) = 0;
    // Waits for the next input. Called only when every posted message has
    // been handled, so a scripted front end may look at windows and send
    // them messages from here.
    virtual Input nextInput() = 0;
};

// Whether a lone Esc would throw nothing away now (the focus is on the
// find line): a front end that must wait to tell Esc from the start of a
// key's sequence may wait less.
bool quickEscape();

// The front end in use; null when there is none (no terminal), in which case
// nothing modal can be shown.
FrontEnd* frontEnd();
void setFrontEnd(FrontEnd* fe);

}  // namespace platform::ui
