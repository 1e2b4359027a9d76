// Channel lists as the switchbox takes them: "5", "1-8", "5,17,990".
#ifndef SFP_SFPCTL_CHANNELLIST_H
#define SFP_SFPCTL_CHANNELLIST_H

#include <optional>
#include <string_view>
#include <vector>

namespace sfp::ctl {

// The channels of text in the order written (a range counts up), or nothing
// when text is not a list of channels 0..255 and bus channels 990..994.
std::optional<std::vector<int>> ParseChannelList(std::string_view text);

// The relay index 0..260 of channel 0..255 or 990..994.
int RelayIndexOfChannel(int channel);

} // namespace sfp::ctl

#endif
