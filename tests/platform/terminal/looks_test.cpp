// How the looks show on a terminal, with colours and without: the focus
// is a look no other control has, the page shown among them.
#include "platform/terminal/looks.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::styleOf;
using platform::ui::Look;

struct Shown {
    short fg, bg;
    attr_t attributes;
    bool operator==(const Shown&) const = default;
};

Shown shown(Look look, bool colours) {
    const auto& s = styleOf(look);
    return colours ? Shown{s.fg, s.bg, s.colour} : Shown{0, 0, s.mono};
}

TEST(Looks, TheFocusLooksLikeNoOtherControlInColourAndWithout) {
    const Look others[] = {Look::Text,     Look::Field, Look::Selected,   Look::Button, Look::ButtonDefault,
                           Look::Disabled, Look::Tab,   Look::TabCurrent, Look::Sunken};
    for (bool colours : {true, false})
        for (Look focus : {Look::FieldFocused, Look::ButtonFocused})
            for (Look other : others) {
                SCOPED_TRACE(testing::Message() << (colours ? "colour" : "mono") << ", focus look "
                                                << static_cast<int>(focus) << ", other " << static_cast<int>(other));
                EXPECT_FALSE(shown(focus, colours) == shown(other, colours));
                // Without colours reverse is the focus, and nothing else a control shows.
                if (!colours) {
                    EXPECT_FALSE(shown(other, false).attributes & A_REVERSE);
                }
            }
    EXPECT_FALSE(shown(Look::TabCurrent, false) == shown(Look::Tab, false)) << "the page shown stands out";
    EXPECT_FALSE(shown(Look::TabCurrent, true) == shown(Look::Tab, true));
}

}  // namespace
