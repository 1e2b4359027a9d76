/*
 * Counts the channels a list text names with a small recursive-descent reader. CountChannels
 * bounds the length and starts List, which reads items through Item, CardChannels and RangeFrom;
 * these share the position m_pos, moved forward by Number and Accept. A failure at any level ends
 * the whole count.
 */
#include "driver/ChannelList.h"

#include "driver/kvq7315s.h"

#include <cstddef>

namespace kvq7315s {

namespace {

// More digits than any channel number has; keeps the counts far from overflowing.
constexpr std::size_t kMaxDigits = 9;

class CListReader {
public:
    explicit CListReader(std::string_view text) : m_text(text) {}

    // list := item ("," item)*
    std::optional<std::uint64_t> List() {
        // Channels are counted as written, so "5,5" counts 2.
        std::uint64_t total = 0;
        do {
            const std::optional<std::uint64_t> count = Item();
            if (!count)
                return std::nullopt;
            total += *count;
        } while (Accept(','));
        return AtEnd() ? std::optional<std::uint64_t>(total) : std::nullopt;
    }

private:
    // item := number [":" number] | card "(" range ("," range)* ")"
    std::optional<std::uint64_t> Item() {
        std::uint64_t first = 0;
        if (!Number(first))
            return std::nullopt;
        // The number just read turns out to be a card only when a bracket follows; it adds nothing
        // to the count.
        if (Accept('('))
            return CardChannels();
        return RangeFrom(first);
    }

    std::optional<std::uint64_t> CardChannels() {
        std::uint64_t total = 0;
        do {
            std::uint64_t first = 0;
            if (!Number(first))
                return std::nullopt;
            const std::optional<std::uint64_t> count = RangeFrom(first);
            if (!count)
                return std::nullopt;
            total += *count;
        } while (Accept(','));
        // Brackets do not nest: in "1(2(3))" the second bracket is neither a comma nor the closing
        // one, so the list is refused.
        return Accept(')') ? std::optional<std::uint64_t>(total) : std::nullopt;
    }

    std::optional<std::uint64_t> RangeFrom(std::uint64_t first) {
        if (!Accept(':'))
            return 1;
        std::uint64_t last = 0;
        if (!Number(last))
            return std::nullopt;
        // Both ends count and either order is taken: 0:127 and 127:0 each give 128. The smaller is
        // subtracted because the values are unsigned.
        return (first <= last ? last - first : first - last) + 1;
    }

    bool Number(std::uint64_t &value) {
        const std::size_t start = m_pos;
        value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(m_text[m_pos] - '0');
            ++m_pos;
        }
        // A long run of digits may wrap the unsigned value, but its digit count then refuses it.
        const std::size_t digits = m_pos - start;
        return digits > 0 && digits <= kMaxDigits;
    }

    bool Accept(char expected) {
        if (m_pos < m_text.size() && m_text[m_pos] == expected) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool AtEnd() const { return m_pos == m_text.size(); }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<std::uint64_t> CountChannels(std::string_view text) {
    if (text.empty() || text.size() > KVQ7315S_MAX_LIST_LENGTH)
        return std::nullopt;
    return CListReader(text).List();
}

} // namespace kvq7315s
