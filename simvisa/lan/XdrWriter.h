// Builds XDR data (RFC 4506): big-endian 4-byte units, opaque data and
// strings as a length then the bytes padded to a multiple of four.
#ifndef SFP_SIMVISA_LAN_XDRWRITER_H
#define SFP_SIMVISA_LAN_XDRWRITER_H

#include <cstdint>
#include <string>
#include <string_view>

namespace simvisa {

class CXdrWriter {
public:
    CXdrWriter &UInt32(std::uint32_t value);
    CXdrWriter &Int32(std::int32_t value) { return UInt32(static_cast<std::uint32_t>(value)); }
    CXdrWriter &Bool(bool value) { return UInt32(value ? 1 : 0); }
    CXdrWriter &Opaque(std::string_view bytes);
    CXdrWriter &Raw(std::string_view bytes);

    const std::string &Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

} // namespace simvisa

#endif
