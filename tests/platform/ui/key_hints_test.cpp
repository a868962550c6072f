// The hint line with the notice that another program changed the hive: the
// notice at the right end, the keys that fit beside it, and the keys alone
// where the notice cannot fit.

#include "platform/ui/key_hints.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf8.h"

namespace {

using namespace platform::ui;

std::string row(const Canvas& c, int y) {
    std::string out;
    for (int x = 0; x < c.width(); ++x)
        if (c.at(x, y).ch) platform::text::appendUtf8(out, c.at(x, y).ch);
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

TEST(KeyHints, TheNoticeEndsTheRowAndTheKeysThatFitComeFirst) {
    const std::string hints = "F1 Help  F2 Review  Tab Field  Enter OK  Esc Cancel";
    const std::string notice = "Changed by kelvad-reg at 12:03 \u2014 Ctrl+R to review";
    const struct {
        int width;
        std::string shown;
    } cases[] = {
        {100, " F1 Help  F2 Review  Tab Field  Enter OK" + std::string(10, ' ') + notice},
        {60, " F1 Help" + std::string(2, ' ') + notice},
        {40, " F1 Help  F2 Review  Tab Field"},  // no room for it
    };
    for (const auto& t : cases) {
        Canvas c(t.width, 2);
        paintHints(c, 1, hints, notice);
        EXPECT_EQ(row(c, 1), t.shown) << t.width;
        EXPECT_EQ(c.at(t.width - 2, 1).look, t.width == 40 ? Look::Hint : Look::Note) << t.width;
    }
}

}  // namespace
