/*
 * Reduces a figure's samples to median, minimum and maximum, and turns figures into text; a figure
 * without samples ends the bench.
 */
#include "bench/editor_bench/figures.h"

#include <algorithm>
#include <cstdio>

#include "bench/editor_bench/fail.h"

Spread spreadOf(std::vector<double> samples) {
    if (samples.empty()) die("a figure without samples");
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    Spread s;
    s.min = samples.front();
    s.max = samples.back();
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return s;
}

std::string formatMs(double ms) {
    char text[32];
    // The decimals are chosen before rounding, so 9.996 prints as 10.00 but 10 as 10.0.
    std::snprintf(text, sizeof text, ms < 10 ? "%.2f" : "%.1f", ms);
    return text;
}

std::string formatSpread(const Spread& s) {
    return formatMs(s.median) + " (" + formatMs(s.min) + "-" + formatMs(s.max) + ")";
}

std::string formatRatio(double figure, double floor) {
    if (floor <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", figure / floor);
    return text;
}
