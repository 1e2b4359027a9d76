/*
 * Turns a typed channel list into channel numbers, and a channel number into its index among the
 * relay states. The text is cut at commas, each item is read as one channel or a range, and a
 * single bad item rejects the whole list. Ordinary and bus channels form two separate number
 * ranges, so range expansion and index mapping both allow for the gap.
 */
#include "sfpctl/ChannelList.h"

#include "instr/SwitchboxTerms.h"

#include <charconv>

namespace sfp::ctl {

namespace {

constexpr int kLastBusChannel = FIRST_BUS_CHANNEL + (LAST_BUS_RELAY - FIRST_BUS_RELAY);
// More than every relay of a card once: a list beyond that is a typing error.
constexpr std::size_t kMaxListLength = 4 * RELAY_STATE_COUNT;

bool IsChannel(int channel) {
    return (channel >= 0 && channel < CHANNEL_RELAY_COUNT) ||
           (channel >= FIRST_BUS_CHANNEL && channel <= kLastBusChannel);
}

std::optional<int> ParseChannel(std::string_view text) {
    int channel = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, channel);
    // Comparing stop with end refuses trailing text, so "5x" is no channel.
    if (text.empty() || error != std::errc() || stop != end || !IsChannel(channel))
        return std::nullopt;
    return channel;
}

// Appends the channels of one item, "5" or "1-8".
bool AppendItem(std::string_view item, std::vector<int> &channels) {
    const std::size_t dash = item.find('-');
    const std::optional<int> first = ParseChannel(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : ParseChannel(item.substr(dash + 1));
    if (!first || !last || *last < *first)
        return false;
    // A range may span the gap: "254-991" gives 254, 255, 990 and 991.
    for (int channel = *first; channel <= *last; ++channel) {
        if (!IsChannel(channel))
            continue; // 256..989 lie between the channels and the bus
        if (channels.size() >= kMaxListLength)
            return false;
        channels.push_back(channel);
    }
    return true;
}

} // namespace

std::optional<std::vector<int>> ParseChannelList(std::string_view text) {
    std::vector<int> channels;
    while (true) {
        const std::size_t comma = text.find(',');
        if (!AppendItem(text.substr(0, comma), channels))
            return std::nullopt;
        // A trailing comma leaves an empty last item, which the next pass rejects.
        if (comma == std::string_view::npos)
            return channels;
        text.remove_prefix(comma + 1);
    }
}

// Does not check its argument, so pass only channels that ParseChannelList accepted.
int RelayIndexOfChannel(int channel) {
    return channel < CHANNEL_RELAY_COUNT ? channel : channel - BUS_RELAY_CHANNEL_OFFSET;
}

} // namespace sfp::ctl
