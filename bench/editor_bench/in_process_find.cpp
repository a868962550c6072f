/*
 * Turns a find walk into steps of a script: for each stroke, one step works out and sends its keys
 * and the next checks the answer and takes the time. The strokes look at the list through
 * InProcessView, which keeps no copy of rows or selection but reads them anew when asked. The
 * steps share one walk, and its done functions run in a last step of their own.
 */
#include "bench/editor_bench/in_process_find.h"

#include <memory>

#include "bench/editor_bench/fail.h"
#include "platform/win32.h"

namespace {

class InProcessView : public ListView {
public:
    InProcessView(const Script& s, ListAt list) : s_(s), list_(list) {}

    std::vector<std::string> rows() const override { return s_.screen(); }
    bool selects(const std::string& name) const override {
        // An open list highlights an item of its own: the screen shows it.
        if (dropped()) {
            for (const std::string& row : s_.screen()) {
                const size_t at = row.find(name);
                // The name must end the row or have a space after it: "ann" is found in "ann
                // /home" but not in "anna".
                if (at != std::string::npos && (at + name.size() == row.size() || row[at + name.size()] == ' '))
                    return true;
            }
            return false;
        }
        return selection() == name;
    }
    std::string selection() const override {
        HWND h = s_.find(list_.id);
        const LRESULT i = SendMessageA(h, list_.listBox ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
        if (i < 0) return "";
        const LRESULT n = SendMessageA(h, list_.listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        // Both messages also write a closing null, so the buffer is one byte longer than the text
        // and is cut back below.
        std::string text(static_cast<size_t>(n < 0 ? 0 : n) + 1, '\0');
        SendMessageA(h, list_.listBox ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(n < 0 ? 0 : n));
        return text;
    }
    std::string field() const override { return list_.listBox ? "" : s_.text(list_.id); }
    bool dropped() const override {
        return !list_.listBox && SendMessageA(s_.find(list_.id), CB_GETDROPPEDSTATE, 0, 0) != 0;
    }

private:
    const Script& s_;
    ListAt list_;
};

}  // namespace

void addWalk(KeyScript& script, const std::function<double()>& lap, StrokeWalk walk, ListAt list) {
    auto w = std::make_shared<StrokeWalk>(std::move(walk));
    for (size_t i = 0; i < w->strokes.size(); ++i) {
        // The keys are worked out when the step runs, as they may depend on the list then. The lap
        // before the send drops the time spent so far. `lap` is held by reference and must outlive
        // the script's run.
        script.then([w, i, list, &lap](Script& s) {
            const std::string keys = w->strokes[i].keys(InProcessView(s, list));
            lap();
            static_cast<KeyScript&>(s).send(keys);
        });
        script.then([w, i, list, &lap](Script& s) {
            const double t = lap();
            const Stroke& stroke = w->strokes[i];
            const bool answered = stroke.answered(InProcessView(s, list));
            if (!answered && !stroke.mayFail) die("in-process: never showed: " + stroke.what + "\n" + s.screenText());
            if (stroke.time) *stroke.time = answered ? t : -1;
        });
    }
    script.then([w](Script&) {
        for (auto& d : w->done) d();
    });
}
