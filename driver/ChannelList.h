// Channel-list texts as callers hand them to the driver: the items of a SCPI channel list
// without "(@" and ")".
#ifndef SFP_DRIVER_CHANNELLIST_H
#define SFP_DRIVER_CHANNELLIST_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvq7315s {

// How many channels the text names (a range names every number it spans, the card form
// "1(0000:0127)" the channels in its brackets), or nothing when the text is not a channel
// list: empty, too long, a character other than digits and ":,()", or items that do not
// follow the list's form.
std::optional<std::uint64_t> CountChannels(std::string_view text);

} // namespace kvq7315s

#endif
