/*
 * Prints the journal's rounds, or one round with its changes, as text or JSON lines. The id is
 * checked before the hive is touched, then a snapshot is held while a lister reads the journal.
 * The listers only gather lines in a shared HistoryOutput. Standard output is written once every
 * read has succeeded, so a failed read prints an error and no partial list.
 */
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <vector>

#include "platform/registry/registry.h"
#include "tools/kelvad-reg/commands.h"
#include "tools/kelvad-reg/diagnostics.h"
#include "tools/kelvad-reg/registry_scope.h"
#include "tools/kelvad-reg/round_json.h"
#include "tools/kelvad-reg/round_text.h"
#include "tools/kelvad-reg/text_codec.h"

namespace kelvad_reg {

namespace {

using platform::registry::Change;
using platform::registry::Round;

// How many of a round's changes its summary reads: enough for a line.
constexpr std::size_t kSummaryChanges = 50;

struct HistoryOutput {
    bool secrets, json, onTerminal;
    std::string text;

    // On a terminal, control bytes of names and data are shown as escapes
    // rather than let act on the screen; anywhere else they are exact.
    void line(const std::string& l) {
        // Escaping comes before the line end is added, so a newline inside a name shows as \n
        // while the one ending the line stays real.
        text += onTerminal ? visibleControls(l) : l;
        text += '\n';
    }
};

LONG listAll(HistoryOutput& out) {
    std::vector<Round> rounds;
    LONG rc = platform::registry::listRounds(SIZE_MAX, rounds);
    for (std::size_t i = 0; rc == ERROR_SUCCESS && i < rounds.size(); ++i) {
        const Round& r = rounds[i];
        Round read;
        std::vector<Change> changes;
        // A failed read still adds a line below, but the loop then stops and the caller drops the
        // text.
        rc = platform::registry::readRound(r.id, read, &changes, kSummaryChanges);
        const std::string summary = platform::registry::summarize(changes, r.changes, kEditorTree, out.secrets);
        out.line(out.json ? roundJson(r, summary, out.secrets) : roundHeading(r, out.secrets) + "  \u2014  " + summary);
    }
    return rc;
}

LONG listOne(int64_t id, HistoryOutput& out) {
    Round r;
    std::vector<Change> changes;
    const LONG rc = platform::registry::readRound(id, r, &changes);
    if (rc != ERROR_SUCCESS) return rc;
    if (out.json) {
        out.line(
            roundJson(r, platform::registry::summarize(changes, r.changes, kEditorTree, out.secrets), out.secrets));
    } else {
        out.line(roundHeading(r, out.secrets));
    }
    // Every change gets a line here, since the read above passes no kSummaryChanges limit.
    for (const Change& c : changes) out.line(out.json ? changeJson(c, out.secrets) : changeLine(c, out.secrets));
    return rc;
}

}  // namespace

int runHistory(const std::optional<std::string>& idWord, bool secrets, bool json) {
    int64_t id = 0;
    if (idWord && !parseRoundId(*idWord, id)) return fail("\"" + *idWord + "\" is not a round's id (1, 2, ...)");

    Snapshot snapshot;
    if (snapshot.startStatus() != ERROR_SUCCESS)
        return fail(registryError("cannot read the hive", snapshot.startStatus()));
    HistoryOutput out{secrets, json, ::isatty(1) != 0, {}};
    const LONG rc = idWord ? listOne(id, out) : listAll(out);
    // Only a given id can be named as missing; without one, id is still 0 and the code is reported
    // as a journal error.
    if (rc == ERROR_FILE_NOT_FOUND && idWord) return fail("no round " + std::to_string(id) + " in the journal");
    if (rc != ERROR_SUCCESS) return fail(registryError("cannot read the journal", rc));
    std::cout.write(out.text.data(), static_cast<std::streamsize>(out.text.size()));
    // Flushed before the test, since a full disk may show only when buffered bytes are written.
    std::cout.flush();
    if (!std::cout) return fail("standard output: write failed");
    return 0;
}

}  // namespace kelvad_reg
