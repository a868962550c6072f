// The find walks (editor_bench/finding.h) as keystrokes, each with what
// its answer must show: the walk in-process and the one through the
// terminal press the same ones, and read the answers each its own way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_bench/finding.h"

// What a walk reads of a list and of the screen after a keystroke.
class ListView {
public:
    virtual ~ListView() = default;
    virtual std::vector<std::string> rows() const = 0;
    // Whether the list selects `name` (an open list: highlights it).
    virtual bool selects(const std::string& name) const = 0;
    // The text of the item selected, "" for none, or when this view cannot tell.
    virtual std::string selection() const = 0;
    // What the list's field holds; "" when it has none.
    virtual std::string field() const = 0;
    // Whether the drop-down list is open.
    virtual bool dropped() const = 0;
};

struct Stroke {
    // The bytes to write, from what is shown before them.
    std::function<std::string(const ListView&)> keys;
    // Whether the answer is as it should be.
    std::function<bool(const ListView&)> answered;
    double* time = nullptr;  // where its time goes; null: not timed
    // A key whose answer may show nothing new (the thumb let go, the caret
    // already at the end): not answered, its time is -1.
    bool mayFail = false;
    std::string what;
};

// A walk of keystrokes, and what to work out of their times at its end.
struct StrokeWalk {
    std::vector<Stroke> strokes;
    std::vector<std::function<void()>> done;
    void append(StrokeWalk other);
};

// How typed letters reach the list.
enum class Typing {
    Field,  // into a list page's field, emptied first
    Ahead,  // ahead in a list box or an open drop-down list
};

// The name's beginning typed a character at a time, then the find line:
// Ctrl+F, the part typed, F3 twice, Shift+F3, a character that no item
// holds, Backspace and Esc.
StrokeWalk findWalk(const FindPlan& plan, Typing typing, FindFigures& f, const std::string& what);
// The path editor's Authorized User: Shift+Tab from OK to it, F4 opens it
// (`open`), the beginning typed ahead, Enter chooses; then the find line.
StrokeWalk dropDownWalk(const FindPlan& plan, double& open, FindFigures& f, const std::string& what);
// The group editor's users: Tab from the group's name, where the editor
// opens, past OK and Cancel to the list; then as findWalk, typed ahead.
StrokeWalk membersWalk(const FindPlan& plan, FindFigures& f, const std::string& what);
// In a list page's list: PgUp, Ctrl+End, Ctrl+Home, a click on the scroll
// bar's track, a drag of its thumb, a notch of the wheel; End then puts the
// caret at the end of the field again.
StrokeWalk moveWalk(const FindPlan& plan, MoveFigures& m, const std::string& what);
