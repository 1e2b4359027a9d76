// A SCPI channel list `(@item,item,...)`. An item is a channel number
// (card x 10000 + channel, `10005`), a range of them (`10000:10127`), or the
// card form `card(channel)` / `card(first:last)` (`1(0000:0127)`, `1(00:63)`),
// several channels of one card may also be listed inside the parentheses.
// Which channels exist is the instrument's business; this class only reads the text.
#ifndef SFP_SIMVISA_CHANNELLIST_H
#define SFP_SIMVISA_CHANNELLIST_H

#include <string_view>
#include <vector>

namespace simvisa {

class CChannelList {
public:
    static constexpr int kCardFactor = 10000;

    // A single channel (`first == last`, `single`) or a range in list order
    // (`first > last` runs downwards).
    struct SItem {
        int first = 0;
        int last = 0;
        bool single = true;
    };

    enum class EResult { Ok, Syntax, OutOfRange };

    // Reads the text; OutOfRange for a channel part of 10000 or more in the
    // card form, or a number too long to be a channel.
    EResult Parse(std::string_view text);

    const std::vector<SItem> &Items() const { return m_items; }

private:
    bool ParseItem();
    bool ParseCardForm(int card);
    bool Number(int &value);
    void SkipSpaces();
    bool Take(char c);

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_outOfRange = false;
    std::vector<SItem> m_items;
};

} // namespace simvisa

#endif
