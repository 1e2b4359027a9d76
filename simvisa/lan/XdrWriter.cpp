/*
 * Appends words and padded byte runs to one string; the appending calls return the writer, so they
 * chain.
 */
#include "simvisa/lan/XdrWriter.h"

namespace simvisa {

CXdrWriter &CXdrWriter::UInt32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    return *this;
}

CXdrWriter &CXdrWriter::Opaque(std::string_view bytes) {
    UInt32(static_cast<std::uint32_t>(bytes.size()));
    m_bytes.append(bytes);
    // The outer remainder turns a pad of 4 into 0: 5 bytes get 3, 8 get none.
    m_bytes.append((4 - bytes.size() % 4) % 4, '\0');
    return *this;
}

CXdrWriter &CXdrWriter::Raw(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
}

} // namespace simvisa
