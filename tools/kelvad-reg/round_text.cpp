/*
 * Turns a journal round and its changes into the text a reader sees. roundHeading joins the id,
 * time, user, command and marks of a round, while changeLine builds the line of one change from
 * keyText and valueText, the latter taking its data from dataText. The `secrets` flag is passed
 * down these calls unchanged, and isSecretValue decides by the value's name alone what is hidden,
 * in command lines and in changes alike.
 */
#include "tools/kelvad-reg/round_text.h"

#include <time.h>

#include <charconv>

#include "tools/kelvad-reg/key_path.h"
#include "tools/kelvad-reg/value_format.h"

namespace kelvad_reg {

using platform::registry::Change;
using platform::registry::ChangeKind;
using platform::registry::Round;

namespace {

constexpr std::string_view kArrow = " \u2192 ";

// The data form of an export, its wrapped lines joined again: the only
// line breaks it holds are those of the wrapping.
std::string oneLineData(DWORD type, std::string_view data) {
    std::string wrapped;
    appendValueData(wrapped, type, data, 0);
    std::string out;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        // The match is four bytes, a backslash, LF and two spaces; 3 added here and 1 in the loop
        // header step over them. Near the end compare sees a shorter piece, which cannot match.
        if (wrapped.compare(i, 4, "\\\n  ") == 0) {
            i += 3;
        } else {
            out += wrapped[i];
        }
    }
    return out;
}

}  // namespace

bool parseRoundId(std::string_view word, int64_t& id) {
    // The digit test comes first because from_chars would accept a leading minus. A number too
    // large for int64_t is refused, not wrapped; for "0" id has already been written when false
    // comes back.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
    return ec == std::errc() && end == word.data() + word.size() && id > 0;
}

std::string localTime(int64_t ms) {
    // Integer division rounds toward zero, so a negative time with a fraction needs one more off:
    // -1500 ms gives -1 - 1 = -2, the start of the second it lies in.
    const time_t seconds = static_cast<time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    struct tm local {};
    char text[32] = "";
    if (localtime_r(&seconds, &local)) strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::vector<std::string> shownCommand(const Round& round, bool secrets) {
    std::vector<std::string> words = round.command;
    // The form is kelvad-reg set KEY NAME TEXT, so the name at 3 decides whether the text at 4 is
    // hidden. The change is made to a copy, not to the round.
    if (!secrets && words.size() == 5 && words[0] == "kelvad-reg" && words[1] == "set" && isSecretValue(words[3]))
        words[4] = "********";
    return words;
}

std::string roundMarks(const Round& round) {
    std::string marks;
    auto add = [&](const std::string& mark) { marks += (marks.empty() ? "" : "; ") + mark; };
    if (round.undoes) add("undo of " + std::to_string(round.undoes));
    if (round.undoneBy) add("undone by " + std::to_string(round.undoneBy));
    if (round.cut) add("cut: undo is not possible for this round");
    return marks;
}

std::string roundHeading(const Round& round, bool secrets) {
    std::string line = std::to_string(round.id) + "  " + localTime(round.time) + "  " + round.user + "  " +
        platform::registry::commandLine(shownCommand(round, secrets));
    const std::string marks = roundMarks(round);
    if (!marks.empty()) line += "  [" + marks + "]";
    return line;
}

bool isSecretValue(std::string_view name) { return equalsAsciiNoCase(name, "Password"); }

std::string dataText(std::string_view name, DWORD type, std::string_view data, bool secrets) {
    return isSecretValue(name) && !secrets ? std::string("********") : oneLineData(type, data);
}

std::string valueText(std::string_view name, DWORD type, std::string_view data, bool secrets) {
    return (name.empty() ? std::string("@") : quoted(name)) + ": " + dataText(name, type, data, secrets);
}

std::string keyText(std::string_view path) {
    const std::string full = fullKeyName(path);
    return holdsLineBreak(full) ? quoted(full) : full;
}

std::string changeLine(const Change& c, bool secrets) {
    const std::string key = keyText(c.key);
    switch (c.kind) {
        case ChangeKind::keyAdded: return "+ key " + key;
        case ChangeKind::keyDeleted: return "- key " + key;
        case ChangeKind::keyRenamed:
            return "~ key " + key + " renamed to " + (holdsLineBreak(c.name) ? quoted(c.name) : c.name);
        case ChangeKind::valueAdded: return "+ " + key + " " + valueText(c.name, c.newType, c.newData, secrets);
        case ChangeKind::valueDeleted: return "- " + key + " " + valueText(c.name, c.oldType, c.oldData, secrets);
        // For a secret value both sides of the arrow read ********, so the line tells of the
        // change but not of the data.
        case ChangeKind::valueChanged:
            return "~ " + key + " " + valueText(c.name, c.oldType, c.oldData, secrets) + std::string(kArrow) +
                dataText(c.name, c.newType, c.newData, secrets);
    }
    return {};
}

}  // namespace kelvad_reg
