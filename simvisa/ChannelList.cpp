/*
 * Reads a channel list from left to right with one position, m_pos, that Take and Number move
 * forward past spaces and the text they accept. A syntax error ends the parse at once, while a
 * number out of range only sets m_outOfRange and reading goes on, so a later syntax error takes
 * precedence. Items gathered before a failure stay in m_items, so the list is complete only when
 * Parse returns Ok.
 */
#include "simvisa/ChannelList.h"

#include "simvisa/TextUtil.h"

namespace simvisa {

namespace {

// Up to card 99 channel 9999; longer numbers cannot name a channel.
constexpr std::size_t kMaxNumberDigits = 6;
constexpr int kMaxCardNumber = 99;

} // namespace

CChannelList::EResult CChannelList::Parse(std::string_view text) {
    m_text = simvisa::Trim(text);
    m_pos = 0;
    m_outOfRange = false;
    m_items.clear();
    if (!Take('(') || !Take('@'))
        return EResult::Syntax;
    SkipSpaces();
    if (!Take(')')) {
        do {
            if (!ParseItem())
                return EResult::Syntax;
        } while (Take(','));
        if (!Take(')'))
            return EResult::Syntax;
    }
    SkipSpaces();
    if (m_pos != m_text.size())
        return EResult::Syntax;
    return m_outOfRange ? EResult::OutOfRange : EResult::Ok;
}

bool CChannelList::ParseItem() {
    int first = 0;
    if (!Number(first))
        return false;
    if (Take('('))
        return ParseCardForm(first);
    if (Take(':')) {
        int last = 0;
        if (!Number(last))
            return false;
        m_items.push_back({first, last, false});
        return true;
    }
    m_items.push_back({first, first, true});
    return true;
}

bool CChannelList::ParseCardForm(int card) {
    if (card >= kMaxCardNumber + 1)
        m_outOfRange = true;
    // Card 1 gives base 10000, so 1(0005) becomes 10005. The base is 0 once anything is out of
    // range, because a six-digit card number such as 999999 times 10000 would overflow int.
    const int base = m_outOfRange ? 0 : card * kCardFactor;
    do {
        int first = 0;
        if (!Number(first))
            return false;
        int last = first;
        const bool range = Take(':');
        if (range && !Number(last))
            return false;
        // Without this check 1(10000) would become 20000, which is channel 0 of card 2.
        if (first >= kCardFactor || last >= kCardFactor)
            m_outOfRange = true;
        m_items.push_back({base + first, base + last, !range});
    } while (Take(','));
    return Take(')');
}

bool CChannelList::Number(int &value) {
    SkipSpaces();
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && simvisa::IsDigit(m_text[m_pos]))
        ++m_pos;
    const std::string_view digits = m_text.substr(start, m_pos - start);
    if (digits.empty())
        return false;
    // Leading zeros do not count towards the length.
    std::size_t skip = 0;
    // The last digit is kept even if it is zero, so 0000 becomes 0 and not an empty text.
    while (skip + 1 < digits.size() && digits[skip] == '0')
        ++skip;
    const auto number = simvisa::ParseUnsigned(digits.substr(skip), kMaxNumberDigits);
    if (!number) {
        // Reports success with 0 as a placeholder, since the digits were well formed and the rest
        // still needs its syntax checked.
        m_outOfRange = true;
        value = 0;
        return true;
    }
    value = static_cast<int>(*number);
    return true;
}

void CChannelList::SkipSpaces() {
    while (m_pos < m_text.size() && simvisa::IsSpace(m_text[m_pos]))
        ++m_pos;
}

bool CChannelList::Take(char c) {
    SkipSpaces();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    return false;
}

} // namespace simvisa
