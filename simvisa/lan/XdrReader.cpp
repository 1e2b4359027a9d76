/*
 * Decodes big-endian XDR items from a borrowed view, moving one cursor over it. Int32, Bool and
 * Opaque take their first word through UInt32, so its failure check covers them too.
 */
#include "simvisa/lan/XdrReader.h"

namespace simvisa {

bool CXdrReader::UInt32(std::uint32_t &value) {
    // The cursor never passes the end, so this subtraction cannot wrap.
    if (!m_ok || m_data.size() - m_pos < 4)
        return Fail();
    value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(m_data[m_pos + i]);
    m_pos += 4;
    return true;
}

bool CXdrReader::Int32(std::int32_t &value) {
    std::uint32_t raw = 0;
    if (!UInt32(raw))
        return false;
    value = static_cast<std::int32_t>(raw);
    return true;
}

bool CXdrReader::Bool(bool &value) {
    std::uint32_t raw = 0;
    if (!UInt32(raw))
        return false;
    if (raw > 1)
        return Fail();
    value = raw == 1;
    return true;
}

bool CXdrReader::Opaque(std::string &bytes, std::size_t maxSize) {
    std::uint32_t length = 0;
    if (!UInt32(length))
        return false;
    // Widened before adding, so with a 64-bit size_t a length near 2^32 cannot wrap. Length 5
    // gives 8.
    const std::size_t padded = (static_cast<std::size_t>(length) + 3) / 4 * 4;
    if (length > maxSize || padded > m_data.size() - m_pos)
        return Fail();
    bytes.assign(m_data.substr(m_pos, length));
    m_pos += padded;
    return true;
}

bool CXdrReader::Skip(std::size_t count) {
    if (!m_ok || count > m_data.size() - m_pos)
        return Fail();
    m_pos += count;
    return true;
}

} // namespace simvisa
