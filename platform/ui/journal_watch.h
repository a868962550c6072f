// The watch on other programs' commits: while the program waits for input
// it reads the journal's newest round now and then, and when another
// program has committed since the tree was read the hint line says who.
#pragma once

#include <string>

#include "platform/win32.h"

namespace platform::ui {

// The program is about to wait for input: reads the newest round when the
// interval has passed since the last read, or at once when this program
// committed since. Never inside a batch, which holds the hive.
void watchJournal();

// "Changed by kelvad-reg at 12:03 — Ctrl+R to review", or "" while nobody
// else committed after this program's own rounds.
const std::string& othersNotice();

// The notice for round `round`: its program (the command's first word) and
// its time in this machine's zone.
std::string noticeFor(const REGROUNDA& round);

// How often the journal is read, in milliseconds (2000); tests make it 0,
// read at every wait. Returns the one it replaces.
int setWatchInterval(int ms);

}  // namespace platform::ui
