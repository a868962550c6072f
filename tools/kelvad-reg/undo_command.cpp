#include <cstdint>
#include <iostream>
#include <vector>

#include "platform/registry/registry.h"
#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/registry_scope.h"
#include "tools/kelvad-reg/round_text.h"
#include "tools/kelvad-reg/undo_apply.h"
#include "tools/kelvad-reg/undo_check.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

namespace {

using platform::registry::Change;
using platform::registry::ChangeKind;
using platform::registry::Round;

bool isValueKind(ChangeKind kind) { return kind >= ChangeKind::valueAdded; }

// Whether a later change touched what `target` changed: the same value, a
// key at or above it, or for a key anything below it too.
bool touches(const Change& later, const Change& target) {
    if (!isValueKind(later.kind) && isAtOrBelow(target.key, later.key)) return true;
    if (!isValueKind(target.kind)) return isAtOrBelow(later.key, target.key);
    return isValueKind(later.kind) && equalsAsciiNoCase(later.key, target.key) &&
        equalsAsciiNoCase(later.name, target.name);
}

// The rounds after the one undone, newest first, read once when a
// conflict first asks who made it.
class LaterRounds {
public:
    explicit LaterRounds(int64_t after) : after_(after) {}

    // "changed by round 14 (alice, kelvad-reg set ..., 2024-05-01 12:03:04)",
    // or "" when the journal holds no later change of it.
    std::string whoChanged(const Change& target) {
        load();
        for (const auto& [round, changes] : rounds_) {
            for (const Change& c : changes) {
                if (touches(c, target)) return describe(round);
            }
        }
        return {};
    }

private:
    static std::string describe(const Round& r) {
        return "changed by round " + std::to_string(r.id) + " (" + r.user + ", " +
            platform::registry::commandLine(shownCommand(r, false)) + ", " + localTime(r.time) + ")";
    }

    void load() {
        if (loaded_) return;
        loaded_ = true;
        std::vector<Round> all;
        if (platform::registry::listRounds(SIZE_MAX, all) != ERROR_SUCCESS) return;
        for (const Round& r : all) {
            if (r.id <= after_) break;
            std::vector<Change> changes;
            Round read;
            if (platform::registry::readRound(r.id, read, &changes) == ERROR_SUCCESS)
                rounds_.emplace_back(r, std::move(changes));
        }
    }

    int64_t after_;
    bool loaded_ = false;
    std::vector<std::pair<Round, std::vector<Change>>> rounds_;
};

std::string conflictLine(const Change& c, const std::string& now, LaterRounds& later) {
    std::string line = isValueKind(c.kind) ? keyText(c.key) + " " + (c.name.empty() ? std::string("@") : quoted(c.name))
                                           : "key " + keyText(c.key);
    line += ": " + now;
    const std::string who = later.whoChanged(c);
    if (!who.empty()) line += "; " + who;
    return line;
}

std::string conflictLines(const std::vector<Change>& changes, const UndoCheck& check, int64_t id) {
    LaterRounds later(id);
    std::string out;
    for (const UndoConflict& conflict : check.conflicts)
        out += "  " + printable(conflictLine(changes[conflict.change], conflict.now, later)) + "\n";
    return out;
}

std::string changesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " change" : " changes"); }

// The newest round that is neither an undo nor undone, or a message.
std::string newestUndoable(int64_t& id) {
    std::vector<Round> rounds;
    const LONG rc = platform::registry::listRounds(SIZE_MAX, rounds);
    if (rc != ERROR_SUCCESS) return registryError("cannot read the journal", rc);
    for (const Round& r : rounds) {
        if (r.undoes == 0 && r.undoneBy == 0) {
            id = r.id;
            return {};
        }
    }
    if (rounds.empty()) return "nothing to undo: the journal holds no rounds";
    return "nothing to undo: every round in the journal is an undo or undone (give an ID to undo one of them)";
}

// Reads round `id` whole; "" or the message that refuses it.
std::string readUndoable(int64_t id, std::vector<Change>& changes) {
    Round r;
    const LONG rc = platform::registry::readRound(id, r, &changes);
    const std::string round = "round " + std::to_string(id);
    if (rc == ERROR_FILE_NOT_FOUND) return "no " + round + " in the journal";
    if (rc != ERROR_SUCCESS) return registryError("cannot read the journal", rc);
    if (r.cut) return round + " was recorded only in part: undo is not possible for this round";
    // A value the round only moved is left where it now lies.
    platform::registry::foldMovedValues(changes);
    return {};
}

int refuse(int64_t id, const std::vector<Change>& changes, const UndoCheck& check) {
    const std::size_t n = check.conflicts.size();
    fail("round " + std::to_string(id) + " cannot be undone: " + std::to_string(n) +
         (n == 1 ? " of its changes conflicts" : " of its changes conflict") +
         " with the hive as it is now (--force undoes the rest):");
    std::cerr << conflictLines(changes, check, id);
    std::cerr.flush();
    return 1;
}

std::string undoneText(int64_t id, std::size_t undone, std::size_t of) {
    const std::string round = "round " + std::to_string(id);
    if (undone == 0) return "nothing undone of " + round + ": all " + changesText(of) + " conflict";
    if (undone == of) return "undid " + round + ": " + changesText(of);
    return "undid " + round + ": " + std::to_string(undone) + " of " + changesText(of) + "; skipped";
}

// Writes the undo in the batch and commits it; 0 or 1 as the command ends.
int writeUndo(int64_t id, const std::vector<Change>& changes, const UndoCheck& check, Batch& batch) {
    std::size_t undone = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) undone += check.skip[i] ? 0u : 1u;
    // Who made the conflicts is read before the undo is, which would be the newest.
    const std::string skipped = check.conflicts.empty() ? std::string() : conflictLines(changes, check, id);
    if (undone > 0) {
        const std::string failure = applyUndo(changes, check);
        if (!failure.empty()) return fail(failure);
        platform::registry::markUndo(id);
        const LONG rc = batch.commit();
        if (rc != ERROR_SUCCESS) return fail(registryError("cannot write the undo", rc));
    }
    std::cout << undoneText(id, undone, changes.size()) << (skipped.empty() ? "\n" : ":\n") << skipped;
    std::cout.flush();
    return std::cout ? 0 : fail("standard output: write failed");
}

}  // namespace

int runUndo(const std::optional<std::string>& idWord, bool force) {
    int64_t id = 0;
    if (idWord && !parseRoundId(*idWord, id)) return fail("\"" + *idWord + "\" is not a round's id (1, 2, ...)");

    Batch batch;
    if (batch.startStatus() != ERROR_SUCCESS) return fail(registryError("cannot write the hive", batch.startStatus()));
    if (!idWord) {
        const std::string none = newestUndoable(id);
        if (!none.empty()) return fail(none);
    }
    std::vector<Change> changes;
    const std::string refused = readUndoable(id, changes);
    if (!refused.empty()) return fail(refused);
    UndoCheck check;
    const LONG rc = checkUndo(changes, check);
    if (rc != ERROR_SUCCESS) return fail(registryError("cannot read the hive", rc));
    if (!check.conflicts.empty() && !force) return refuse(id, changes, check);
    return writeUndo(id, changes, check, batch);
}

}  // namespace kelvad_reg
