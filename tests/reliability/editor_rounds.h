// What the reliability tests share: the large tree, and rounds of edits on
// every page of the sheet that take it from state A to state B and back.
//
// State A is the tree as written by writeLargeTree(kLarge). A round from A
// adds, through the pages and their editors, the mapping /extra, the user
// "extrauser", the group "extragroup" of two users and the MIME type "x-y",
// and sets the port to 8080: state B. A round from B deletes the four again
// and sets the port back to 80: state A once more.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/large_tree.h"
#include "tests/support/script.h"

inline constexpr TreeSize kLarge{.users = 20000, .mime = 20000, .mappings = 2000, .groups = 500, .members = 50};

// Queues one round, starting and ending on the HTTP page: it opens every
// page on the way (Ctrl+PgDn from each to the next, Ctrl+PgUp back).
void stepRound(Script& s, bool fromA);

inline constexpr int kApply = 0x3021;  // the sheet's Apply button; its OK is IDOK

// Queues a press of the sheet's button `id` (IDOK or kApply) with the
// keyboard. `before` runs in the same step, just before the key is queued,
// so that what it does happens as the button's round begins.
void stepButton(Script& s, int id, std::function<void()> before = {});

// A pipe between the test and a child process; both ends close with it.
struct Pipe {
    int read = -1, write = -1;
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// What a process tells another through a pipe: what happened, and when, on
// the steady clock that all processes of the machine share.
struct Mark {
    char what = 0;
    std::chrono::steady_clock::time_point at;
};

// Sends `what` with the time now; false when the other end is gone.
bool sendMark(int fd, char what);
// Waits up to `seconds` for a mark from `fd`: 1 with it, 0 when the other
// end closed, -1 when the time ran out.
int receiveMark(int fd, Mark& mark, int seconds);
