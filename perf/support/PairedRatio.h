// Two things measured against each other in the same run: ours and its peer
// alternately (A B A B ...), one ratio ours / peer per pair, reported as the
// median with its spread, so that a busy moment of the machine lands on both
// sides of a pair instead of on one benchmark.
#ifndef SFP_PERF_SUPPORT_PAIREDRATIO_H
#define SFP_PERF_SUPPORT_PAIREDRATIO_H

#include <functional>
#include <string>
#include <vector>

namespace sfp::perf {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

// The median (mean of the middle two for an even count), smallest and largest value.
Spread SpreadOf(std::vector<double> values);

class CPairedRatio {
public:
    // One measurement of a side: its figure (seconds, bytes, ...), or a
    // negative value when the run failed.
    using Measure = std::function<double()>;

    CPairedRatio(Measure ours, Measure peer) : m_ours(std::move(ours)), m_peer(std::move(peer)) {}

    // Runs pairs pairs, ours first in each. False (and error set) when a run failed.
    bool Run(int pairs, std::string &error);

    Spread Ours() const { return SpreadOf(m_oursValues); }
    Spread Peer() const { return SpreadOf(m_peerValues); }
    Spread Ratio() const { return SpreadOf(m_ratios); }
    int Pairs() const { return static_cast<int>(m_ratios.size()); }

private:
    Measure m_ours;
    Measure m_peer;
    std::vector<double> m_oursValues;
    std::vector<double> m_peerValues;
    std::vector<double> m_ratios;
};

// One line of the benchmark table that perf/run-all.sh collects:
// "TABLE\t<figure>\t<ours>\t<peer>\t<ratio>", the figures already formatted.
void PrintTableRow(const std::string &figure, const std::string &ours, const std::string &peer,
                   const std::string &ratio);

// "1.23 (1.01-1.40)": a median ratio and its spread.
std::string FormatRatio(const Spread &ratio);
// A median with a unit after scaling, e.g. FormatValue(s, 1e6, "us").
std::string FormatValue(const Spread &value, double scale, const char *unit);

} // namespace sfp::perf

#endif
