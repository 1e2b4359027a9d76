/*
 * Splits a byte stream into whole records and frames outgoing ones. Feed appends to m_input; Next
 * walks the fragments from m_pos and joins their payloads in m_partial until one carries the
 * last-fragment bit. A fragment is taken only once it is complete, so a caller alternates Feed and
 * Next until a record comes out.
 */
#include "simvisa/lan/RecordAssembler.h"

#include <cstdint>

namespace simvisa {

namespace {

constexpr std::uint32_t kLastFragment = 0x80000000u;
constexpr std::size_t kHeaderSize = 4;
// Compact the input buffer once this much of it has been taken.
constexpr std::size_t kCompactAt = 64 * 1024;

std::uint32_t Header(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kHeaderSize; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

} // namespace

CRecordAssembler::EResult CRecordAssembler::Next(std::string &record) {
    for (;;) {
        const std::string_view rest = std::string_view(m_input).substr(m_pos);
        if (rest.size() < kHeaderSize)
            break;
        const std::uint32_t header = Header(rest);
        const std::size_t length = header & ~kLastFragment;
        // The size is judged from the header alone, before the payload arrives. The same check
        // keeps m_partial within the bound, so the subtraction cannot wrap.
        if (length > m_maxRecordSize - m_partial.size())
            return EResult::TooLarge;
        if (rest.size() - kHeaderSize < length)
            break;
        m_partial.append(rest.substr(kHeaderSize, length));
        m_pos += kHeaderSize + length;
        if ((header & kLastFragment) != 0) {
            record = std::move(m_partial);
            m_partial.clear();
            // Erasing moves the bytes behind m_pos, so it waits for 64 KiB or for a buffer with
            // nothing left to move.
            if (m_pos >= kCompactAt || m_pos == m_input.size()) {
                m_input.erase(0, m_pos);
                m_pos = 0;
            }
            return EResult::Record;
        }
    }
    if (m_pos >= kCompactAt) {
        m_input.erase(0, m_pos);
        m_pos = 0;
    }
    return EResult::NeedMore;
}

std::string CRecordAssembler::Frame(std::string_view record) {
    // A 40-byte record gets the header bytes 80 00 00 28. The length must fit in 31 bits, or it
    // would run into the flag.
    const auto header = kLastFragment | static_cast<std::uint32_t>(record.size());
    std::string framed;
    framed.reserve(kHeaderSize + record.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        framed.push_back(static_cast<char>((header >> shift) & 0xFF));
    framed.append(record);
    return framed;
}

} // namespace simvisa
