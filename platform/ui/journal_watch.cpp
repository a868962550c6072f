#include "platform/ui/journal_watch.h"

#include <chrono>
#include <ctime>

#include "platform/seams/store_hooks.h"

namespace platform::ui {

namespace {

using Clock = std::chrono::steady_clock;

struct Watch {
    int interval = 2000;
    bool read = false;  // the journal was read at least once
    Clock::time_point lastRead;
    int64_t knownThen = 0;  // the newest round this program knew of at that read
    int64_t shown = 0;      // the round the notice names, 0 for none
    std::string notice;
};

Watch& watch() {
    static Watch w;
    return w;
}

// A commit of this program's own is looked at without waiting: a save that
// merged the others' round takes its notice away at once.
bool due(Watch& w, int64_t known) {
    const Clock::time_point now = Clock::now();
    if (w.read && known == w.knownThen && now - w.lastRead < std::chrono::milliseconds(w.interval)) return false;
    w.read = true;
    w.lastRead = now;
    return true;
}

void showRound(Watch& w, int64_t newest) {
    if (newest == w.shown) return;  // its header is read once
    REGROUNDA round{};
    if (!platform::seams::storeRoundHeader(newest, round)) return;
    w.shown = newest;
    w.notice = noticeFor(round);
}

std::string programOf(LPCSTR command) {
    const std::string words = command ? command : "";
    return words.substr(0, words.find(' '));
}

std::string clockTime(int64_t ms) {
    const time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm parts {};
    localtime_r(&seconds, &parts);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &parts);
    return text;
}

}  // namespace

void watchJournal() {
    Watch& w = watch();
    if (platform::seams::storeInBatch() || !due(w, platform::seams::storeKnownRound())) return;
    int64_t newest = 0;
    if (!platform::seams::storeLatestRound(newest)) return;  // a read that failed changes nothing shown
    // Asked after the newest: the first question is what this program knows.
    w.knownThen = platform::seams::storeKnownRound();
    if (newest > w.knownThen) return showRound(w, newest);
    w.shown = 0;
    w.notice.clear();
}

const std::string& othersNotice() { return watch().notice; }

std::string noticeFor(const REGROUNDA& round) {
    return "Changed by " + programOf(round.lpCommand) + " at " + clockTime(round.llTime) + " \u2014 Ctrl+R to review";
}

int setWatchInterval(int ms) {
    const int was = watch().interval;
    watch().interval = ms;
    return was;
}

}  // namespace platform::ui
