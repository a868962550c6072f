// Another process reads the whole tree with the registry tool again and
// again while the editor, in a process of its own, saves the large tree
// round after round: every tree read must be one that a round saved, never
// a mixture of two.
//
// The editor toggles the tree between state A and state B, each round's
// edits made on every page and saved with Apply (the last one with OK). It
// marks when it presses the button and when the round is over, and before
// its next round waits until the reader has seen that save, so that every
// save is read.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/reliability/editor_rounds.h"
#include "tests/support/editor_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 11;     // odd: the editor ends in state B
constexpr int kPatience = 900;  // seconds: the longest a load or a save may take, sanitized

struct Span {
    Clock::time_point from, to;
    bool overlaps(const Span& o) const { return from < o.to && o.from < to; }
};

class ConcurrentReader : public EditorRun {
protected:
    // The editor's whole run, in the child: kRounds rounds, then its end.
    [[noreturn]] void editor(int marks, int seen) {
        Script s;
        for (int round = 1; round <= kRounds; ++round) {
            stepRound(s, round % 2 == 1);
            bool last = round == kRounds;
            stepButton(s, last ? IDOK : kApply, [marks] { sendMark(marks, 'S'); });
            if (!last) {
                s.then([marks, seen, round](Script&) {
                    sendMark(marks, 'D');  // the Apply round is over
                    Mark read;
                    ASSERT_EQ(receiveMark(seen, read, kPatience), 1) << "the reader never saw round " << round;
                });
            }
        }
        int code = runEditor();
        ::_exit(::testing::Test::HasFailure() ? 3 : code);
    }
};

TEST_F(ConcurrentReader, SeesOnlyWholeSaves) {
    ASSERT_TRUE(writeLargeTree(kLarge));
    const std::string exportA = exported();

    Pipe marks, seen;
    platform::registry::closeHive();
    pid_t child = ::fork();
    if (child == 0) editor(marks.write, seen.read);
    ASSERT_GT(child, 0) << "fork failed";
    ::close(marks.write);
    marks.write = -1;

    std::map<std::string, int> reads;  // each tree read, and how often
    std::vector<Span> readSpans, saveSpans;
    Clock::time_point saveFrom;
    auto takeMarks = [&](int seconds) {
        Mark m;
        while (receiveMark(marks.read, m, seconds) == 1) {
            if (m.what == 'S') saveFrom = m.at;
            if (m.what == 'D') saveSpans.push_back({saveFrom, m.at});
        }
    };
    std::string last = exportA;
    int saves = 0, status = 0;
    for (bool ended = false; !ended;) {
        ended = ::waitpid(child, &status, WNOHANG) == child;  // one more read after the end
        Span read{Clock::now(), {}};
        std::string tree = exported();
        read.to = Clock::now();
        readSpans.push_back(read);
        ++reads[tree];
        if (tree != last) {
            ++saves;
            last = tree;
            sendMark(seen.write, 'R');
        }
        takeMarks(0);
    }
    takeMarks(kPatience);  // up to the end of the pipe
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "editor status " << status;
    const std::string exportB = exported();
    ASSERT_NE(exportA, exportB);

    int total = 0;
    for (const auto& [tree, count] : reads) {
        total += count;
        EXPECT_TRUE(tree == exportA || tree == exportB) << count << " read(s) saw a tree that no round saved";
    }
    int readsInSaves = 0, savesRead = 0;
    for (const Span& r : readSpans) {
        for (const Span& s : saveSpans) {
            if (r.overlaps(s)) {
                ++readsInSaves;
                break;
            }
        }
    }
    for (const Span& s : saveSpans) {
        for (const Span& r : readSpans) {
            if (r.overlaps(s)) {
                ++savesRead;
                break;
            }
        }
    }
    std::printf(
        "%d reads: %d of state A, %d of state B; %d of them during one of the %zu Apply rounds, "
        "%d of which were read while they saved\n",
        total, reads[exportA], reads[exportB], readsInSaves, saveSpans.size(), savesRead);
    EXPECT_EQ(saves, kRounds) << "every save was read";
    EXPECT_GE(reads[exportA], 3);
    EXPECT_GE(reads[exportB], 3);
    EXPECT_EQ(saveSpans.size(), static_cast<size_t>(kRounds - 1));
    EXPECT_GE(savesRead, kRounds / 2) << "the reads should overlap the saves";
}

}  // namespace
