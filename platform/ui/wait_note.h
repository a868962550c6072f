// While a registry call waits for another program's lock, the screen says
// so: the program is blocked inside the call, so the note is drawn over the
// desktop and shown at once, and taken away when the wait ends.
#pragma once

namespace platform::ui {

inline constexpr const char* kWaitNoteText = "Waiting for another program to finish writing the configuration\u2026";

// Has the registry tell the front end of its waits. Called whenever the
// front end is set; the note shows only while there is one.
void showRegistryWaits();

}  // namespace platform::ui
