/*
 * Calls two measuring callbacks in turn and keeps both figures and their quotient for each
 * completed pair. Those lists are only reduced to a median with smallest and largest value when a
 * summary is asked for, so the ratio reported is the median of the quotients, not the quotient of
 * the two medians. The text helpers then turn such summaries into table cells.
 */
#include "perf/support/PairedRatio.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace sfp::perf {

namespace {
constexpr std::size_t kFormatted = 64;
constexpr double kTwoDecimalsBelow = 10;
} // namespace

Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // Sorted 1, 2, 4, 9 has middle 2 and gives (2 + 4) / 2 = 3; three values simply give
    // values[1].
    const double median =
        values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

bool CPairedRatio::Run(int pairs, std::string &error) {
    for (int pair = 0; pair < pairs; ++pair) {
        const double ours = m_ours();
        const double peer = m_peer();
        // A peer figure of 0 also ends the run because it is the divisor below, while 0 from ours
        // is accepted. Pairs finished before a failure stay stored, and a further Run adds to
        // them.
        if (ours < 0 || peer <= 0) {
            error = "pair " + std::to_string(pair + 1) + ": the " +
                    (ours < 0 ? "program" : "peer") + " run failed";
            return false;
        }
        m_oursValues.push_back(ours);
        m_peerValues.push_back(peer);
        m_ratios.push_back(ours / peer);
    }
    return true;
}

void PrintTableRow(const std::string &figure, const std::string &ours, const std::string &peer,
                   const std::string &ratio) {
    std::printf("TABLE\t%s\t%s\t%s\t%s\n", figure.c_str(), ours.c_str(), peer.c_str(),
                ratio.c_str());
    std::fflush(stdout);
}

std::string FormatRatio(const Spread &ratio) {
    std::array<char, kFormatted> text{};
    std::snprintf(text.data(), text.size(), "%.2f (%.2f-%.2f)", ratio.median, ratio.min, ratio.max);
    return text.data();
}

std::string FormatValue(const Spread &value, double scale, const char *unit) {
    std::array<char, kFormatted> text{};
    const double scaled = value.median * scale;
    // The format is chosen before rounding: 9.996 prints as 10.00, but 12.34 as 12.3.
    std::snprintf(text.data(), text.size(), scaled < kTwoDecimalsBelow ? "%.2f %s" : "%.1f %s",
                  scaled, unit);
    return text.data();
}

} // namespace sfp::perf
