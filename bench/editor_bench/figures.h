// A figure over several runs: its median and its spread. The median, not
// the best: the machine's other work adds to some runs, and the best of
// many is a run that did not happen the way a user meets it.
#pragma once

#include <string>
#include <vector>

struct Spread {
    double median = 0, min = 0, max = 0;
};

// Of at least one sample; of an even number, the mean of the middle two.
Spread spreadOf(std::vector<double> samples);

// "812.3 (790.1-830.2)", with the decimals a figure of that size needs.
std::string formatSpread(const Spread& s);
// "12.34" for a small figure, "812.3" for a large one.
std::string formatMs(double ms);
// "6.80x": the figure over its floor, or "-" when the floor is nothing.
std::string formatRatio(double figure, double floor);
