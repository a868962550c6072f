// A round of the journal on one line, as `kelvad-reg history` lists it.

#include "review/round_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Formats one journal round as a single line, first plain and then with every mark set; the zone
// is pinned to UTC beforehand because the time is printed as local time.
TEST(RoundLine, IdLocalTimeUserCommandSummaryAndMarks) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    REGROUNDA r{};
    r.llId = 12;
    r.llTime = 1798949106000;  // 2027-01-03 04:05:06 UTC
    r.lpUser = "alice";
    r.lpCommand = "kelvad-reg import a.reg";
    r.lpSummary = "HTTPd\\Port 80 \u2192 8080";
    EXPECT_EQ(roundLine(r),
              "12  2027-01-03 04:05:06  alice  kelvad-reg import a.reg  \u2014  HTTPd\\Port 80 \u2192 8080");
    // Left at zero by r{}, these three fields added no bracketed part above; now they share one,
    // separated by semicolons.
    r.llUndoes = 11;
    r.fUndone = TRUE;
    r.fCut = TRUE;
    EXPECT_EQ(roundLine(r),
              "12  2027-01-03 04:05:06  alice  kelvad-reg import a.reg  [undo of 11; undone; cut: undo is not "
              "possible for this round]  \u2014  HTTPd\\Port 80 \u2192 8080");
}

}  // namespace
