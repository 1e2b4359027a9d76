// Channel lists: any text parses to a result, and a list read as Ok names
// channels the instrument can look up.
#include "simvisa/ChannelList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    simvisa::CChannelList list;
    if (list.Parse(text) != simvisa::CChannelList::EResult::Ok)
        return 0;
    for (const simvisa::CChannelList::SItem &item : list.Items())
        if (item.first < 0 || item.last < 0 || (item.single && item.first != item.last))
            std::abort();
    return 0;
}
