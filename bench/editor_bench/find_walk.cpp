/*
 * Builds walks of keystrokes as data: each stroke pairs a function giving the bytes to send with a
 * check of the view that answers, an optional address for its time and a label. Nothing is pressed
 * here. The strokes must be played in order, since many checks compare with what an earlier stroke
 * noted in a shared Seen. Times land in the caller's figures or in Seen, and the done functions,
 * run after the walk, reduce Seen's times to figures. The drop-down and members walks put their
 * own strokes around those of findWalk.
 */
#include "bench/editor_bench/find_walk.h"

#include "bench/editor_bench/keys.h"
#include "bench/editor_bench/pages.h"

namespace {

std::function<std::string(const ListView&)> fixed(std::string keys) {
    return [keys = std::move(keys)](const ListView&) { return keys; };
}

bool findLineShown(const ListView& v) {
    for (const std::string& row : v.rows())
        if (row.find(" Find: ") != std::string::npos) return true;
    return false;
}

// What a walk remembers from one answer for checking the next.
struct Seen {
    // The place and selection are those of the last answer noted; in moveWalk the selection and
    // rows are those from just before the keys go out.
    Place place;
    std::string selection;
    std::vector<std::string> rows;
    // One time for each character of the beginning, and for each character of the part after its
    // first.
    std::vector<double> typed, later;
    double next[2] = {};
};

}  // namespace

// Moving strokes keeps their time addresses valid, because these point into figures or a Seen,
// never into a stroke.
void StrokeWalk::append(StrokeWalk other) {
    for (Stroke& s : other.strokes) strokes.push_back(std::move(s));
    for (auto& d : other.done) done.push_back(std::move(d));
}

// The strokes and the done function keep the address of f, so it must outlive the walk.
// plan.firstWith needs an entry for each character of plan.prefix.
StrokeWalk findWalk(const FindPlan& plan, Typing typing, FindFigures& f, const std::string& what) {
    StrokeWalk w;
    auto seen = std::make_shared<Seen>();
    if (typing == Typing::Field)
        w.strokes.push_back({fixed(std::string(kEraseField, keys::kBackspace)),
                             [](const ListView& v) { return v.field().empty(); }, nullptr, false,
                             what + "the list's field emptied"});
    // For a prefix "ann" the second stroke sends "n" alone and expects firstWith[1] to be
    // selected; with Typing::Field the field must also read "an". Typing ahead has no field to
    // compare.
    for (size_t i = 0; i < plan.prefix.size(); ++i) {
        const std::string typed = plan.prefix.substr(0, i + 1), expected = plan.firstWith[i];
        w.strokes.push_back({fixed(plan.prefix.substr(i, 1)),
                             [=](const ListView& v) {
                                 if (typing == Typing::Field && v.field() != typed) return false;
                                 return v.selects(expected);
                             },
                             nullptr, false, what + "\"" + typed + "\" typed, selecting " + expected});
    }
    // Each character's time, kept for the slowest and the median.
    const size_t typedFrom = w.strokes.size() - plan.prefix.size();

    w.strokes.push_back({fixed(keys::kCtrlF), findLineShown, &f.open, false, what + "Ctrl+F, the find line"});
    for (size_t i = 0; i < plan.part.size(); ++i) {
        const bool last = i + 1 == plan.part.size();
        const std::string part = plan.part.substr(0, i + 1);
        const long matches = plan.matches;
        w.strokes.push_back(
            {fixed(plan.part.substr(i, 1)),
             [=](const ListView& v) {
                 seen->place = placeShown(v.rows());
                 seen->selection = v.selection();
                 // The count is compared only at the last character, since plan.matches belongs to
                 // the whole part; a shorter beginning may match more items.
                 if (seen->place.place < 1 || (last && seen->place.count != matches)) return false;
                 // An empty selection passes, leaving the place alone to decide.
                 return seen->selection.empty() || holdsNoCase(seen->selection, part);
             },
             i == 0 ? &f.first : nullptr, false,
             what + "\"" + part + "\" found" + (last ? " in " + std::to_string(matches) + " items" : "")});
    }
    const size_t partFrom = w.strokes.size() - plan.part.size();
    // F3 twice on, Shift+F3 back: the place among the matches, round past the end.
    auto stepped = [seen](int by) {
        // Seen is overwritten before the verdict, so this check must run once for each answer: a
        // second call would expect one more step.
        return [seen, by](const ListView& v) {
            const Place was = seen->place, now = placeShown(v.rows());
            if (was.count < 1 || now.count != was.count) return false;
            // Counting from zero makes the wrap plain. Of 5 matches, F3 at place 5 gives (5 - 1 +
            // 1 + 5) % 5 + 1 = 1, and Shift+F3 at place 1 gives (1 - 1 - 1 + 5) % 5 + 1 = 5.
            // Adding the count keeps the remainder from going negative.
            const int expected = (was.place - 1 + by + was.count) % was.count + 1;
            const std::string selection = v.selection();
            // With a single match the step lands on the same item, so an unchanged selection is
            // right there.
            const bool moved = was.count == 1 || selection.empty() || selection != seen->selection;
            seen->place = now;
            seen->selection = selection;
            return now.place == expected && moved;
        };
    };
    for (int i = 0; i < 2; ++i)
        w.strokes.push_back({fixed(keys::kF3), stepped(1), &seen->next[i], false, what + "F3, the next match"});
    w.strokes.push_back({fixed(keys::kShiftF3), stepped(-1), &f.previous, false, what + "Shift+F3, the one before"});
    w.strokes.push_back({fixed(std::string(1, kNowhere)),
                         [](const ListView& v) {
                             // Seen is left alone here, so that the Backspace after it can be
                             // compared with the place before the miss.
                             const Place p = placeShown(v.rows());
                             return p.place == 0 && p.count == 0;
                         },
                         &f.notFound, false, what + "a character no item holds: Not found"});
    w.strokes.push_back({fixed(std::string(1, keys::kBackspace)),
                         [seen](const ListView& v) {
                             const Place p = placeShown(v.rows());
                             return p.place == seen->place.place && p.count == seen->place.count;
                         },
                         &f.back, false, what + "Backspace: found again"});
    w.strokes.push_back({fixed(keys::kEsc),
                         [seen](const ListView& v) {
                             const std::string selection = v.selection();
                             return !findLineShown(v) && (selection.empty() || selection == seen->selection);
                         },
                         &f.close, false, what + "Esc: the find line closed, the selection kept"});

    // The times go where the figures want them once the walk is over: the
    // strokes hold their addresses, so the list of strokes stays as it is.
    std::vector<double*> typedTimes, laterTimes;
    // Both vectors get their full size before any address is taken: a later push_back could move
    // the elements and leave the strokes with dangling pointers.
    for (size_t i = 0; i < plan.prefix.size(); ++i) seen->typed.push_back(0);
    for (size_t i = 1; i < plan.part.size(); ++i) seen->later.push_back(0);
    for (size_t i = 0; i < plan.prefix.size(); ++i) w.strokes[typedFrom + i].time = &seen->typed[i];
    // The part's first character already has its time in f.first, so character i goes to later[i -
    // 1]: of "son", "o" is later[0] and "n" is later[1].
    for (size_t i = 1; i < plan.part.size(); ++i) w.strokes[partFrom + i].time = &seen->later[i - 1];
    // Holding seen here also keeps the times the strokes point at alive for as long as this
    // function exists.
    w.done.push_back([seen, &f]() {
        slowestAndMedian(seen->typed, f.typedMax, f.typedMedian);
        // A part of one character has no later ones to time.
        if (seen->later.empty()) f.laterMax = f.laterMedian = kNotPressed;
        else slowestAndMedian(seen->later, f.laterMax, f.laterMedian);
        f.next = std::max(seen->next[0], seen->next[1]);
    });
    return w;
}

StrokeWalk dropDownWalk(const FindPlan& plan, double& open, FindFigures& f, const std::string& what) {
    StrokeWalk w;
    // The editor opens in Local Path: back past Cancel, OK, the folder
    // button and Accessible Location.
    std::string back;
    // Four presses pass the controls named above; the fifth lands on the field.
    for (int i = 0; i < 5; ++i) back += keys::kShiftTab;
    w.strokes.push_back(
        {fixed(back), [](const ListView&) { return true; }, nullptr, false, what + "Shift+Tab to Authorized User"});
    w.strokes.push_back(
        {fixed(keys::kF4), [](const ListView& v) { return v.dropped(); }, &open, false, what + "F4, the list open"});
    StrokeWalk find = findWalk(plan, Typing::Ahead, f, what);
    // The beginning typed ahead in the open list; Enter chooses the item.
    const size_t typed = plan.prefix.size();
    // Typing ahead puts no erasing stroke in front, so the first strokes of find are exactly the
    // prefix, one for each character. That is where Enter can be slipped in before Ctrl+F.
    for (size_t i = 0; i < typed; ++i) w.strokes.push_back(std::move(find.strokes[i]));
    // The item the whole prefix selects; the prefix must not be empty.
    const std::string chosen = plan.firstWith.back();
    w.strokes.push_back(
        {fixed("\r"),
         [chosen](const ListView& v) { return !v.dropped() && (v.selection().empty() || v.selection() == chosen); },
         nullptr, false, what + "Enter, " + chosen + " chosen"});
    for (size_t i = typed; i < find.strokes.size(); ++i) w.strokes.push_back(std::move(find.strokes[i]));
    for (auto& d : find.done) w.done.push_back(std::move(d));
    return w;
}

StrokeWalk moveWalk(const FindPlan& plan, MoveFigures& m, const std::string& what) {
    StrokeWalk w;
    auto seen = std::make_shared<Seen>();
    // Wraps a key function so that the view is noted just before the keys are worked out, giving
    // the check a state to compare with.
    auto noting = [seen](std::function<std::string(const ListView&)> keys) {
        return [seen, keys](const ListView& v) {
            seen->rows = v.rows();
            seen->selection = v.selection();
            return keys(v);
        };
    };
    auto viewMoved = [seen](const ListView& v) { return v.rows() != seen->rows; };
    w.strokes.push_back({noting(fixed(keys::kPageUp)),
                         [seen](const ListView& v) {
                             const std::string s = v.selection();
                             return !s.empty() && s != seen->selection;
                         },
                         &m.pageUp, false, what + "PgUp"});
    const std::string last = plan.last, first = plan.first;
    w.strokes.push_back({fixed(keys::kCtrlEnd), [last](const ListView& v) { return v.selects(last); }, &m.ctrlEnd,
                         false, what + "Ctrl+End, the last item"});
    w.strokes.push_back({fixed(keys::kCtrlHome), [first](const ListView& v) { return v.selects(first); }, &m.ctrlHome,
                         false, what + "Ctrl+Home, the first item"});
    // The scroll bar as the screen shows it before each of these.
    auto bar = [](const ListView& v) {
        const std::vector<std::string> rows = v.rows();
        return scrollBarIn(rows, 0, static_cast<int>(rows.size()) - 1);
    };
    w.strokes.push_back({noting([bar](const ListView& v) {
                             const ScrollBar b = bar(v);
                             if (b.x < 0) return std::string();
                             // The click must miss the thumb to hit the track: it goes to the
                             // bar's bottom row, or to the top when the thumb is already at the
                             // bottom.
                             return keys::press(b.x, b.thumb < b.bottom ? b.bottom : b.top);
                         }),
                         viewMoved, &m.track, false, what + "a click on the scroll bar's track"});
    // Pressed on the thumb and moved three rows with the button held, then released.
    auto dragTo = std::make_shared<std::pair<int, int>>(-1, -1);
    w.strokes.push_back({noting([bar, dragTo](const ListView& v) {
                             const ScrollBar b = bar(v);
                             if (b.x < 0) return std::string();
                             // Three rows down if they fit, else up: with the bottom at row 12, a
                             // thumb at 10 goes to 7.
                             const int to = b.thumb + 3 <= b.bottom ? b.thumb + 3 : b.thumb - 3;
                             *dragTo = {b.x, to};
                             return keys::press(b.x, b.thumb) + keys::drag(b.x, to);
                         }),
                         viewMoved, &m.drag, false, what + "the scroll bar's thumb dragged"});
    w.strokes.push_back({[dragTo](const ListView&) {
                             // Releases where the drag ended. Without a scroll bar dragTo is still
                             // -1 and there is nothing to release.
                             return dragTo->first < 0 ? std::string() : keys::release(dragTo->first, dragTo->second);
                         },
                         [](const ListView&) { return true; }, nullptr, true, what + "the thumb let go"});
    w.strokes.push_back({noting([bar](const ListView& v) {
                             const ScrollBar b = bar(v);
                             if (b.x < 0) return std::string();
                             // Two columns left of the bar and a row below its top, so the pointer
                             // is beside the bar, not on it.
                             return keys::wheelDown(b.x - 2, b.top + 1);
                         }),
                         viewMoved, &m.wheel, false, what + "a notch of the wheel"});
    w.strokes.push_back({fixed(keys::kEnd), [](const ListView&) { return true; }, nullptr, true,
                         what + "End: the caret at the end of the field"});
    return w;
}

StrokeWalk membersWalk(const FindPlan& plan, FindFigures& f, const std::string& what) {
    StrokeWalk w;
    // This check accepts anything; a focus that landed elsewhere shows at the first typed
    // character, which must select firstWith[0].
    w.strokes.push_back(
        {fixed("\t\t\t"), [](const ListView&) { return true; }, nullptr, false, what + "Tab to the users"});
    StrokeWalk find = findWalk(plan, Typing::Ahead, f, what);
    for (auto& stroke : find.strokes) w.strokes.push_back(std::move(stroke));
    for (auto& d : find.done) w.done.push_back(std::move(d));
    return w;
}
