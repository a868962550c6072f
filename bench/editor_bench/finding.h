// Finding in the long lists, as both walks do it: what they type in each
// list, chosen from the hive before the editor runs, and what they time.
//
// In a list: the beginning of a name near the middle of it typed a
// character at a time (into a list page's field, or ahead in a list box or
// an open drop-down list), each character selecting the first item that
// begins so; then Ctrl+F and a part of a name in the middle with a few
// matches typed a character at a time, F3 twice, Shift+F3, a character
// that no item holds, Backspace and Esc. On each list page then the keys
// that move in a long list: PgUp, Ctrl+End, Ctrl+Home, a click on the
// scroll bar's track, a drag of its thumb and a notch of the wheel; those
// the program does not do yet are not timed (-1: "n/a").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FloorDb;
using KeyId = int64_t;

// What to type in one list, and what the list should then show.
struct FindPlan {
    std::string prefix;  // the beginning of a name near the middle
    // For each character of it: the item it should select (ahead in a list,
    // the first one from the selection on; in a field, from the top).
    std::vector<std::string> firstWith;
    std::string part;   // a part of a name near the middle
    long matches = 0;   // the items that hold it, letter case ignored
    std::string first;  // the list's first and last item, in its order
    std::string last;
    long items = 0;
};

// A character that no item of the generated trees holds.
constexpr char kNowhere = '#';

// The items of a list as the editor shows them: the names below these
// keys of the hive, less some, with names of its own.
struct ListItems {
    std::vector<KeyId> keys;
    std::vector<std::string> hidden, own;
    // The item selected before the typing ("" none), and whether the
    // letters type ahead (a run of one letter steps on from the selection)
    // or go into a field (each time the first item from the top).
    std::string selected;
    bool ahead = false;
};

// A name near the middle of the list below `key`, in its order, whose
// beginning is no run of one letter (that steps from item to item ahead
// in a list, instead of spelling a name).
std::string middleName(FloorDb& db, KeyId key);
// Chooses what to type in the list: the first `length` characters of
// `middle`, and a part of it.
FindPlan planFinding(FloorDb& db, const ListItems& list, const std::string& middle, size_t length);

// A figure of keystrokes the walk did not press: a part of one character
// has no later ones.
constexpr double kNotPressed = -2;

// What a list's find walk measured (ms).
struct FindFigures {
    double typedMax = 0, typedMedian = 0;  // each character of the beginning
    double open = 0;                       // Ctrl+F: the find line drawn
    double first = 0;                      // the part's first character: the search that copies the texts
    double laterMax = 0, laterMedian = 0;  // its other characters (kNotPressed: none)
    double next = 0;                       // F3, the slower of two
    double previous = 0;                   // Shift+F3
    double notFound = 0;                   // a character that no item holds
    double back = 0;                       // Backspace: found again
    double close = 0;                      // Esc: the line closed, the selection kept
};

// The keys that move in a long list; -1 for one the program does not do.
struct MoveFigures {
    double pageUp = 0, ctrlEnd = 0, ctrlHome = 0, track = 0, drag = 0, wheel = 0;
};

// The slowest of some keystrokes' times and their median.
void slowestAndMedian(std::vector<double> times, double& slowest, double& median);

// What the find line says on the screen `rows`: "3 of 41" as {3, 41},
// "Not found" as {0, 0}; {-1, -1} when no find line is shown, or it says
// neither.
struct Place {
    int place = -1, count = -1;
};
Place placeShown(const std::vector<std::string>& rows);

// Whether `text` begins with `part` / holds it, ASCII letter case ignored.
bool beginsNoCase(std::string_view text, std::string_view part);
bool holdsNoCase(std::string_view text, std::string_view part);

// A list's scroll bar on the screen: its column, its first and last row,
// and the row of its thumb; x < 0 when there is none between the rows
// `from` and `to`.
struct ScrollBar {
    int x = -1, top = 0, bottom = 0, thumb = 0;
};
ScrollBar scrollBarIn(const std::vector<std::string>& rows, int from, int to);
