// The driver's check of the channel lists callers give it, on any text: no crash, and a text
// it takes is one that cannot carry another message to the instrument.
#include "driver/ChannelList.h"
#include "driver/kvq7315s.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::uint64_t> channels = kvq7315s::CountChannels(text);
    if (!channels)
        return 0;
    if (text.empty() || text.size() > KVQ7315S_MAX_LIST_LENGTH || *channels == 0)
        std::abort();
    if (text.find_first_not_of("0123456789:,()") != std::string_view::npos)
        std::abort();
    // Brackets pair up, one level deep.
    int depth = 0;
    for (const char character : text) {
        depth += character == '(' ? 1 : character == ')' ? -1 : 0;
        if (depth < 0 || depth > 1)
            std::abort();
    }
    if (depth != 0)
        std::abort();
    return 0;
}
