/*
 * Chooses from the hive's names what the walks type, works out beforehand what the list should
 * answer, and reads answers off a screen given as rows of text. middleName picks a name by SQL;
 * planFinding then goes over the list once through eachItem, gathering its ends, the item for each
 * typed character and the match counts. Both need the same order, so COLLATE NOCASE in the query
 * and compareNoCase must agree. placeShown and scrollBarIn use neither the database nor any shared
 * state.
 */
#include "bench/editor_bench/finding.h"

#include <algorithm>
#include <cstdlib>

#include "bench/editor_bench/fail.h"
#include "bench/editor_bench/floor_db.h"

namespace {

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay whole, as under SQLite's NOCASE.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = fold(c);
    return out;
}

// The lists' order: ASCII letter case ignored.
int compareNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const char x = fold(a[i]), y = fold(b[i]);
        // Compared as unsigned, since a signed char would put bytes from 0x80 up before the ASCII
        // letters.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // With one the beginning of the other, the shorter comes first: "ab" before "ABC".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The name at `offset` in the order of the list below `key`.
std::string nameAt(FloorDb& db, KeyId key, long offset) {
    sqlite3_stmt* s =
        db.prepare("SELECT name FROM key WHERE parent = ?1 ORDER BY name COLLATE NOCASE LIMIT 1 OFFSET ?2");
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int64(s, 2, offset);
    std::string name;
    // An offset past the last entry gives no row, and the name stays empty.
    if (sqlite3_step(s) == SQLITE_ROW) name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return name;
}

// Every item of the list, in no order.
template <class F>
void eachItem(FloorDb& db, const ListItems& list, F f) {
    std::vector<std::string> hidden;
    for (const std::string& h : list.hidden) hidden.push_back(folded(h));
    for (KeyId key : list.keys) {
        sqlite3_stmt* s = db.prepare("SELECT name FROM key WHERE parent = ?1");
        sqlite3_bind_int64(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The view points into SQLite's own buffer and is good only until the next step or
            // finalize, so `f` must copy what it keeps.
            std::string_view name(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                  static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            if (!hidden.empty() && std::find(hidden.begin(), hidden.end(), folded(name)) != hidden.end()) continue;
            f(name);
        }
        sqlite3_finalize(s);
    }
    // The list's own names are not checked against `hidden`.
    for (const std::string& own : list.own) f(own);
}

// Keeps the least of the names offered, in the lists' order.
struct Least {
    std::string name;
    bool any = false;
    void offer(std::string_view n) {
        // The first name is taken whatever it is; of names equal but for case, the earlier offered
        // stays.
        if (!any || compareNoCase(n, name) < 0) name = n, any = true;
    }
};

}  // namespace

bool beginsNoCase(std::string_view text, std::string_view part) {
    return text.size() >= part.size() && compareNoCase(text.substr(0, part.size()), part) == 0;
}

bool holdsNoCase(std::string_view text, std::string_view part) {
    return folded(text).find(folded(part)) != std::string::npos;
}

std::string middleName(FloorDb& db, KeyId key) {
    const long entries = db.entries(key);
    // Starts halfway and goes only towards the end: of 1000 entries, offset 500 is tried first. An
    // empty list goes straight to die().
    for (long at = entries / 2; at < entries; ++at) {
        std::string name = nameAt(db, key, at);
        if (name.size() >= 2 && fold(name[0]) != fold(name[1]) && name.find(kNowhere) == std::string::npos) return name;
    }
    die("no name to find in the list below key " + std::to_string(key));
}

// `middle` must hold at least one character, or there is no part to choose; middleName gives names
// of two or more.
FindPlan planFinding(FloorDb& db, const ListItems& list, const std::string& middle, size_t length) {
    FindPlan plan;
    plan.prefix = middle.substr(0, std::min(length, middle.size()));

    // The parts of it that may be looked for: of five and four characters,
    // and shorter ones of a short name (a MIME type's).
    std::vector<std::string> parts;
    // A name of eight characters gives four parts of five and five parts of four, then stops; one
    // of four characters goes on down to single letters, ten parts in all. Longer parts come
    // first, which the choice of `best` below uses.
    for (size_t n = std::min<size_t>(5, middle.size()); n >= 1; --n) {
        if (n < 4 && middle.size() >= 6) break;
        for (size_t at = 0; at + n <= middle.size(); ++at) parts.push_back(folded(middle.substr(at, n)));
    }
    std::vector<long> holding(parts.size());

    Least first, last, afterSelected;
    std::vector<Least> firstWith(plan.prefix.size());
    const std::string letter = plan.prefix.substr(0, 1);
    eachItem(db, list, [&](std::string_view name) {
        ++plan.items;
        first.offer(name);
        if (!last.any || compareNoCase(name, last.name) > 0) last.name = name, last.any = true;
        // A name that lacks the first i + 1 characters cannot begin with more of them, so the loop
        // stops there.
        for (size_t i = 0; i < firstWith.size(); ++i) {
            if (!beginsNoCase(name, std::string_view(plan.prefix).substr(0, i + 1))) break;
            firstWith[i].offer(name);
        }
        // Strictly after the selection. With ann, bea and bob, bea selected and "b" typed, this
        // finds bob; with bob selected it finds nothing, and firstWith[0] stays bea, the first
        // from the top.
        if (beginsNoCase(name, letter) && !list.selected.empty() && compareNoCase(name, list.selected) > 0)
            afterSelected.offer(name);
        const std::string f = folded(name);
        for (size_t i = 0; i < parts.size(); ++i)
            if (f.find(parts[i]) != std::string::npos) ++holding[i];
    });
    plan.first = first.name;
    plan.last = last.name;
    for (const Least& l : firstWith) plan.firstWith.push_back(l.name);
    // Ahead in a list the first letter steps on from the selection, and round.
    if (list.ahead && afterSelected.any) plan.firstWith[0] = afterSelected.name;

    // Of the longest parts, the one with the fewest matches but at least
    // three; when no part has three, the one with the most.
    size_t best = parts.size();
    // best == parts.size() stands for "none yet". If the parts of five are held by 1, 12 and 4
    // items, the one with 4 wins; parts of four are looked at only when no part of five reaches
    // three.
    for (size_t n = 5; n >= 1; --n) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].size() == n && holding[i] >= 3 && (best == parts.size() || holding[i] < holding[best]))
                best = i;
        if (best < parts.size()) break;
    }
    // max_element gives the first of equal counts, hence the longest of them.
    if (best == parts.size())
        best = static_cast<size_t>(std::max_element(holding.begin(), holding.end()) - holding.begin());
    // In the name's own letter case.
    for (size_t at = 0; at + parts[best].size() <= middle.size(); ++at)
        if (folded(middle.substr(at, parts[best].size())) == parts[best]) {
            plan.part = middle.substr(at, parts[best].size());
            break;
        }
    plan.matches = holding[best];
    return plan;
}

// Takes the times by value, as it sorts them. For 4, 1, 3 and 10 the slowest is 10 and the median
// (3 + 4) / 2 = 3.5.
void slowestAndMedian(std::vector<double> times, double& slowest, double& median) {
    if (times.empty()) die("no keystrokes timed");
    std::sort(times.begin(), times.end());
    slowest = times.back();
    const size_t n = times.size();
    median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

Place placeShown(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
        if (row.find(" Find: ") == std::string::npos) continue;
        if (row.find("Not found") != std::string::npos) return {0, 0};
        // The last " of " is taken because the text looked for may hold one too: "end of day  3 of
        // 41" must give {3, 41}. The digits on both sides of it are then collected outwards.
        const size_t of = row.rfind(" of ");
        if (of == std::string::npos) return {};
        size_t from = of;
        while (from > 0 && row[from - 1] >= '0' && row[from - 1] <= '9') --from;
        size_t to = of + 4;
        while (to < row.size() && row[to] >= '0' && row[to] <= '9') ++to;
        if (from == of || to == of + 4) return {};
        return {std::atoi(row.substr(from, of - from).c_str()), std::atoi(row.substr(of + 4, to - of - 4).c_str())};
    }
    return {};
}

ScrollBar scrollBarIn(const std::vector<std::string>& rows, int from, int to) {
    constexpr char32_t kTrack = U'\u2591', kThumb = U'\u2588';
    // The rows as cells: one character a cell.
    std::vector<std::u32string> cells;
    for (const std::string& row : rows) {
        std::u32string out;
        for (size_t i = 0; i < row.size();) {
            const auto b = static_cast<unsigned char>(row[i]);
            const int n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
            // The mask drops the length bits of the lead byte. For E2 96 91, n is 3 and the mask
            // 0x0f, leaving 2; the two following bytes add six bits each, which makes U+2591.
            char32_t c = n == 1 ? b : b & (0x7f >> n);
            for (int k = 1; k < n && i + static_cast<size_t>(k) < row.size(); ++k)
                c = c << 6 | (static_cast<unsigned char>(row[i + static_cast<size_t>(k)]) & 0x3f);
            out += c;
            i += static_cast<size_t>(n);
        }
        cells.push_back(out);
    }
    auto at = [&](int x, int y) {
        const std::u32string& r = cells[static_cast<size_t>(y)];
        // Rows may differ in length; a cell past a row's end counts as blank.
        return static_cast<size_t>(x) < r.size() ? r[static_cast<size_t>(x)] : U' ';
    };
    // The longest run of track cells with one thumb among them, down a column.
    ScrollBar best;
    // Without rows `to` becomes -1, and no cell is read.
    to = std::min(to, static_cast<int>(cells.size()) - 1);
    for (int x = 0; x < 200; ++x)
        for (int y = std::max(from, 0); y <= to; ++y) {
            int end = y, thumbs = 0, thumb = -1;
            while (end <= to && (at(x, end) == kTrack || at(x, end) == kThumb)) {
                if (at(x, end) == kThumb) ++thumbs, thumb = end;
                ++end;
            }
            // `end` is one past the run: from y = 4 to end = 14 the bar has rows 4 to 13, ten
            // cells. Only a longer run replaces the best, so of equal ones the leftmost, then the
            // topmost, stays.
            if (thumbs == 1 && end - y >= 3 && (best.x < 0 || end - y > best.bottom - best.top + 1))
                best = {x, y, end - 1, thumb};
            // Goes on after the run, so that its lower cells are not taken for a run of their own.
            y = std::max(y, end);
        }
    return best;
}
