// The journal's functions for the platform's own use (registry.h).

#include <string>
#include <vector>

#include "platform/registry/journal.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"

namespace platform::registry {

// The calls that concern a hive's rounds go through store(), and those that return a code pass the
// store's on unchanged.
LONG listRounds(size_t most, std::vector<Round>& out) { return store().rounds(most, out); }

LONG readRound(int64_t id, Round& round, std::vector<Change>* changes, size_t most) {
    return store().round(id, round, changes, most);
}

LONG latestRound(int64_t& out) { return store().latestRound(out); }

LONG pendingChanges(std::vector<Change>& out) { return store().pendingChanges(out); }

void markUndo(int64_t id) { store().markUndo(id); }

// This and the two setters below reach static members of Journal instead, so they hold for the
// whole process and can run before store() is first called.
void setCommandLine(std::vector<std::string> words) { Journal::setCommand(std::move(words)); }

void setJournalBounds(size_t rounds, size_t bytes) { Journal::setBounds(rounds, bytes); }

void setJournalRecording(bool on) { Journal::setRecording(on); }

}  // namespace platform::registry
